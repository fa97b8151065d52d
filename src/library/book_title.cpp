#include "library/book_title.h"

#include "formats/read_book.h"
#include "library/file_entry.h"
#include "platform/sys/file.h"
#include "platform/sys/names.h"
#include "platform/text/encoding.h"

formats::TFormat BookFormatAt(std::string_view path) {
  // A structured book's name ends in .fb2, .zip or .epub, whose short forms
  // are FB2, ZIP and EPU: any other ending rules it out without resolving
  // the path (a scan asks for every book).
  const std::string_view last = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = last.find_last_of('.');
  const std::string ext = dot == std::string_view::npos ? std::string() : sys::FoldText(last.substr(dot + 1));
  if (ext != "FB2" && ext != "ZIP" && ext != "EPU" && ext != "EPUB") return formats::TFormat::None;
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
