#include "library/book_title.h"

#include "formats/read_book.h"
#include "library/file_entry.h"
#include "platform/sys/file.h"
#include "platform/sys/names.h"
#include "platform/text/encoding.h"

formats::TFormat BookFormatAt(std::string_view path) {
  const std::string disk = sys::ResolvePath(path);
  const std::size_t slash = disk.find_last_of('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view(disk) : std::string_view(disk).substr(slash + 1);
  // The name alone rules out most files; only a structured name costs a read.
  if (formats::FormatOf(name, {}) == formats::TFormat::None) return formats::TFormat::None;
  char head[4] = {};
  std::int64_t got = 0;
  sys::TFile file;
  if (file.OpenRead(path) == 0) got = file.Read(head, sizeof head);
  return formats::FormatOf(name, std::string_view(head, got > 0 ? static_cast<std::size_t>(got) : 0));
}

std::string StructuredDescription(formats::TFormat format, std::string_view path) {
  if (format == formats::TFormat::None) return {};
  const std::string utf8 = formats::DescriptionOf(formats::ReadBookInfo(format, path));
  std::string shown;
  enc::DecodeToCp866(enc::TEncoding::Utf8, utf8, shown);
  if (shown.size() > kDescriptionMax) shown.resize(kDescriptionMax);
  return shown;
}
