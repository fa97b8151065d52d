// Reading a structured book: the whole made text, or only its author and
// title for the book list. Paths are CP866 and resolved as every file
// operation resolves them. Archives are read in memory; nothing is written
// to disk, and nothing but the named file is ever opened.
#pragma once

#include <string_view>

#include "formats/book_format.h"
#include "formats/made_book.h"

namespace formats {

// The made text of a book in `format` held in memory.
TMadeBook MakeBook(TFormat format, std::string_view bytes);
// The same from a file. A plain FB2 is read in pieces, so its bytes are
// never held whole beside the made text.
TMadeBook ReadBook(TFormat format, std::string_view path);

// Author and title only: reads no further than the book's description.
TBookInfo BookInfoOf(TFormat format, std::string_view bytes);
TBookInfo ReadBookInfo(TFormat format, std::string_view path);

}  // namespace formats
