// Any bytes as an FB2 book: the made text keeps its shape (made_text_check.h),
// and the book list's cheap reading finds the same author and title as the
// whole reading when the book reads to its end.
//
// Input: the bytes of the .fb2 file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/read_book.h"
#include "made_text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const formats::TMadeBook book = formats::MakeBook(formats::TFormat::Fb2, bytes);
  fuzz_check::CheckMadeBook(book);
  const formats::TBookInfo info = formats::BookInfoOf(formats::TFormat::Fb2, bytes);
  if (book.Readable() && !book.Damaged) {
    fuzz_check::Check(info.Author == book.Info.Author);
    fuzz_check::Check(info.Title == book.Info.Title);
  }
  return 0;
}
