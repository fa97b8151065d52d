// A structured book (FB2, FB2.ZIP, EPUB) opened for the pager: the text the
// formats module makes from it becomes the book's bytes, a UTF-8 Unix text
// held in memory, so that every reading tool works on it as on a text book.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/book_format.h"
#include "formats/made_book.h"
#include "platform/sys/file.h"
#include "viewer/pager_source.h"

struct TStructuredBook {
  std::unique_ptr<TBookSource> Source;  // the made text; null when it cannot be shown
  std::vector<formats::THeading> Headings;
  bool Damaged = false;  // the text stops at a fault, on the line that says so
  // Why it cannot be shown: the file's DOS code, or kUnreadableBookError
  // with Message (CP866) saying why.
  sys::DosCode Error = 0;
  std::string Message;
};

// Makes the text of the book at `path` (CP866) in `format`.
TStructuredBook ReadStructuredBook(formats::TFormat format, std::string_view path);
