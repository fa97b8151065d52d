#include "library/book_head.h"

#include <algorithm>

#include "library/directory_scan.h"
#include "library/file_entry.h"
#include "platform/sys/file.h"
#include "util/text.h"

bool ReadBookHead(std::string_view path, std::string& head, std::size_t limit, bool* whole) {
  head.clear();
  if (whole != nullptr) *whole = false;
  sys::TFile file;
  if (file.OpenRead(path) != 0) return false;
  // One byte more than asked tells whether the file goes on.
  head.resize(limit + 1);
  std::size_t got = 0;
  std::int64_t n = 0;
  while (got < head.size() && (n = file.Read(head.data() + got, head.size() - got)) > 0)
    got += static_cast<std::size_t>(n);
  // A read error after some bytes keeps what was read.
  if (whole != nullptr) *whole = n == 0 && got <= limit;
  head.resize(std::min(got, limit));
  return n >= 0;
}

namespace {

// A tab moves to the next column that is a multiple of 8, as in the book
// window.
void ExpandTabs(std::string& line) {
  if (line.find('\t') == std::string::npos) return;
  std::string wide;
  for (char c : line) {
    if (c != '\t') {
      wide += c;
      continue;
    }
    do {
      wide += ' ';
    } while (wide.size() % 8 != 0);
  }
  line = std::move(wide);
}

}  // namespace

std::optional<std::string> DescriptionFromHead(std::string_view head, enc::TEncoding encoding, bool whole) {
  // A UTF-16 book is described from its UTF-8 text, as its window reads it.
  std::string converted;
  if (encoding == enc::TEncoding::Utf16 && enc::HasUtf16Mark(head)) {
    converted = enc::Utf16ToUtf8(head);
    head = converted;
  }
  std::string text;
  std::string shown;
  // A UTF-8 byte-order mark shows as nothing.
  std::size_t at = enc::ByteOrderMarkLength(head, encoding);
  // Lines break where the book window breaks them: a book with a CR breaks
  // at CR alone (an LF right after it belongs to the break, a lone LF is a
  // character of its line), one without at LF.
  const bool dosText = head.find('\r') != std::string_view::npos;
  const char lineEnd = dosText ? '\r' : '\n';
  // Decision: the scan takes a book whose first few KB hold no CR for a
  // Unix text, as nearly every such book is; reading its 64 KB to find a
  // late CR would cost a library of Unix texts the speed of the disk.
  while (text.size() < kDescriptionMax && at < head.size()) {
    std::size_t end = head.find(lineEnd, at);
    if (end == std::string_view::npos) {
      if (!whole) return std::nullopt;
      end = head.size();
    }
    std::string_view line = head.substr(at, end - at);
    at = end + 1;
    if (dosText && end < head.size() && at < head.size() && head[at] == '\n') ++at;
    shown.clear();
    enc::DecodeToCp866(encoding, line.substr(0, kMaxText), shown);
    // Tabs as the window shows them: only a CP866 book with CR breaks keeps
    // their glyph.
    if (!dosText || encoding != enc::TEncoding::Cp866) ExpandTabs(shown);
    std::string trimmed = TrimBlanks(shown);
    if (trimmed.empty()) continue;
    text += trimmed;
    text += DescriptionSeparator();
    if (text.size() > kMaxText) text.resize(kMaxText);
  }
  if (text.size() < kDescriptionMax && !whole) return std::nullopt;
  return text;
}
