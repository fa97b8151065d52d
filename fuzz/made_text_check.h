// What every made text must be, whatever the book: UTF-8 lines each ended by
// an LF, no CR, no control byte but a tab, a damaged text ending with its
// fault line, headings in order on lines of the text, and an error said
// whenever there is no text.
#pragma once

#include <cstdlib>
#include <string>

#include "formats/made_book.h"
#include "platform/text/utf8_step.h"

namespace fuzz_check {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline void CheckMadeBook(const formats::TMadeBook& book) {
  const std::string& text = book.Text;
  if (!book.Readable()) {
    Check(!book.Error.empty() || book.IoError != 0);
    Check(book.Headings.empty());
    return;
  }
  Check(text.back() == '\n');
  std::int32_t lines = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
    const enc::TUtf8Step step = enc::NextUtf8(p, text.size() - i);
    Check(step.Valid);
    Check(step.Code >= 0x20 || step.Code == '\n' || step.Code == '\t');
    if (step.Code == '\n') ++lines;
    i += step.Length;
  }
  if (book.Damaged) {
    Check(text.ends_with("\n\n" + std::string(formats::kDamagedLine) + "\n"));
    Check(!book.Error.empty());
  }
  std::int32_t last = 0;
  for (const formats::THeading& h : book.Headings) {
    Check(h.Line >= 0 && h.Line < lines);
    Check(h.Line >= last);
    Check(h.Level >= 0);
    Check(h.Text.find('\n') == std::string::npos);
    last = h.Line;
  }
}

}  // namespace fuzz_check
