#include "library/book_head.h"

#include "library/directory_scan.h"
#include "library/file_entry.h"
#include "platform/sys/file.h"
#include "util/text.h"

bool ReadBookHead(std::string_view path, std::string& head) {
  head.clear();
  sys::TFile file;
  if (file.OpenRead(path) != 0) return false;
  head.resize(kBookHeadBytes);
  const std::int64_t n = file.Read(head.data(), head.size());
  // A read error after some bytes keeps what was read.
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return n >= 0;
}

std::string DescriptionFromHead(std::string_view head, enc::TEncoding encoding) {
  std::string text;
  std::string shown;
  // A UTF-8 byte-order mark shows as nothing.
  std::size_t at = enc::ByteOrderMarkLength(head, encoding);
  // Lines break where the book window breaks them: a book with a CR breaks
  // at CR alone (an LF right after it belongs to the break, a lone LF is a
  // character of its line), one without at LF.
  const bool dosText = head.find('\r') != std::string_view::npos;
  const char lineEnd = dosText ? '\r' : '\n';
  while (text.size() < kDescriptionMax && at < head.size()) {
    std::size_t end = head.find(lineEnd, at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(at, end - at);
    at = end + 1;
    if (dosText && end < head.size() && at < head.size() && head[at] == '\n') ++at;
    shown.clear();
    enc::DecodeToCp866(encoding, line.substr(0, kMaxText), shown);
    std::string trimmed = TrimBlanks(shown);
    if (trimmed.empty()) continue;
    text += trimmed;
    text += DescriptionSeparator();
    if (text.size() > kMaxText) text.resize(kMaxText);
  }
  return text;
}
