#include "viewer/structured_book.h"

#include <utility>

#include "formats/read_book.h"
#include "viewer/pager_errors.h"

TStructuredBook ReadStructuredBook(formats::TFormat format, std::string_view path) {
  TStructuredBook book;
  formats::TMadeBook made = formats::ReadBook(format, path);
  if (made.IoError != 0) {
    book.Error = made.IoError;
    return book;
  }
  if (!made.Readable()) {
    book.Error = kUnreadableBookError;
    book.Message = std::move(made.Error);
    return book;
  }
  book.Damaged = made.Damaged;
  book.Headings = std::move(made.Headings);
  // The text moves into the source: it is the one copy the book keeps.
  book.Source = std::make_unique<TTextSource>(std::move(made.Text));
  return book;
}
