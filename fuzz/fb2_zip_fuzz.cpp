// Any bytes as a zipped FB2 book, and as an EPUB: the archive reader
// refuses or reads them, never crashes or hangs, and the made text keeps
// its shape (made_text_check.h).
//
// Input: the bytes of the .fb2.zip (or .epub) file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/read_book.h"
#include "made_text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (formats::TFormat format : {formats::TFormat::Fb2Zip, formats::TFormat::Epub}) {
    fuzz_check::CheckMadeBook(formats::MakeBook(format, bytes));
    formats::BookInfoOf(format, bytes);
  }
  return 0;
}
