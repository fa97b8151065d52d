// The author and title of a structured book (FB2, FB2.ZIP, EPUB) as its
// description in the book list and its window's title. Paths are CP866, as
// the program holds them; whether a file is a structured book is told by
// its real name (and, for a .fb2, by its first bytes).
#pragma once

#include <string>
#include <string_view>

#include "formats/book_format.h"

// The structured format of the book at `path`; None for a text book. A
// file that cannot be read is taken by its name, so that opening it says why.
formats::TFormat BookFormatAt(std::string_view path);

// "Лев Толстой. Война и мир" in CP866, cut to a description's length; ""
// when the book gives neither, cannot be read, or is not a structured book.
std::string StructuredDescription(formats::TFormat format, std::string_view path);
