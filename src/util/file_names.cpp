/*
 * Answers questions about a path from its text alone, except that FileExists goes on to ask the
 * system once the text has passed.
 */
#include "util/file_names.h"

#include <cstdint>

#include "platform/sys/file.h"

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  // Wildcards name no file (DOS rejected them), even where the disk allows them.
  std::size_t slash = path.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.find_first_of("*?") != std::string_view::npos) return false;
  std::uint16_t attr = 0;
  if (sys::GetFileAttr(path, attr) != 0) return false;
  return (attr & (sys::faDirectory | sys::faVolumeId | sys::faDevice)) == 0;
}

std::string DirectoryOf(std::string_view path) {
  // i stops just past the last delimiter: 7 for "/books/A.TXT", 1 for "/A.TXT", 0 when there is
  // none. A NUL delimiter stays in the result, as only '/' is dropped.
  std::size_t i = path.size();
  while (i > 0 && !PathDelimiters.Has(path[i - 1])) --i;
  if (i == 0) return {};
  if (i == 1) return std::string(path.substr(0, 1));
  if (path[i - 1] == '/') return std::string(path.substr(0, i - 1));
  return std::string(path.substr(0, i));
}

std::string WithBackslash(std::string_view dir) {
  if (dir.empty() || PathDelimiters.Has(dir.back())) return std::string(dir);
  return CutText(std::string(dir) + '/');
}
