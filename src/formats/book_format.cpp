/*
 * Tells a structured book from a plain one by the ending of its name, with the first bytes
 * consulted in one case alone.
 */
#include "formats/book_format.h"

#include <cstddef>

namespace formats {

namespace {

// Only the name is folded, and only A to Z, so a suffix must be given in lower case.
bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// A head shorter than four bytes compares unequal, so an unknown one counts as not zipped.
bool IsZip(std::string_view head) { return head.substr(0, 4) == std::string_view("PK\3\4", 4); }

}  // namespace

TFormat FormatOf(std::string_view realName, std::string_view head) {
  if (EndsWithNoCase(realName, ".fb2.zip")) return TFormat::Fb2Zip;
  if (EndsWithNoCase(realName, ".fb2")) return IsZip(head) ? TFormat::Fb2Zip : TFormat::Fb2;
  if (EndsWithNoCase(realName, ".epub")) return TFormat::Epub;
  return TFormat::None;
}

std::string_view FormatName(TFormat format) {
  switch (format) {
    case TFormat::Fb2:
    case TFormat::Fb2Zip:
      return "FB2";
    case TFormat::Epub:
      return "EPUB";
    case TFormat::None:
      break;
  }
  return "";
}

}  // namespace formats
