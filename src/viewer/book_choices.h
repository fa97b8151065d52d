// The keys under which KALIPSON.EXT keeps what the user chose for a book
// in its window.
#pragma once

#include <string_view>

// The encoding chosen with Ctrl-E, by its name ("UTF-8", "CP1251", ...).
inline constexpr std::string_view kEncodingKey = "encoding";
// The wrap mode chosen with Ctrl-W: "on" or "off".
inline constexpr std::string_view kWrapKey = "wrap";
// Where a wrapped view's top row starts: "line:characters", the remembered
// top line (KALIPSON.DAT keeps it too) and the characters of that line
// before the row. Taken only while the record still names that line.
inline constexpr std::string_view kTopKey = "top";
// The same for the book's bookmarks, in the list's order, separated by
// commas.
inline constexpr std::string_view kMarksKey = "marks";
// The shape version of the text made from a structured book, to which its
// remembered lines and bookmarks belong.
inline constexpr std::string_view kShapeKey = "shape";
