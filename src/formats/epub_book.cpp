#include "formats/epub_book.h"

#include "formats/book_errors.h"

namespace formats {

TMadeBook MakeEpub(TZipArchive& /*zip*/) {
  TMadeBook book;
  book.Error = kNoContainer;
  return book;
}

TBookInfo EpubInfo(TZipArchive& /*zip*/) { return {}; }

}  // namespace formats
