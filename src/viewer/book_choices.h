// The keys under which KALIPSON.EXT keeps what the user chose for a book
// in its window.
#pragma once

#include <string_view>

// The encoding chosen with Ctrl-E, by its name ("UTF-8", "CP1251", ...).
inline constexpr std::string_view kEncodingKey = "encoding";
// The wrap mode chosen with Ctrl-W: "on" or "off".
inline constexpr std::string_view kWrapKey = "wrap";
