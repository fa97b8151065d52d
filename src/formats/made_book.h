// What a structured book becomes: the text the program makes from it, with
// its author, title and headings. The text is UTF-8 with LF line ends, one
// paragraph a line, and ends with an LF; the pager reads it as a UTF-8 Unix
// text. Its shape is fixed by kShapeVersion: the same file always gives the
// same lines, so remembered lines and bookmarks stay valid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file.h"

namespace formats {

// Raised whenever a change would move a line of some book's made text;
// whoever raises it carries old positions over.
inline constexpr int kShapeVersion = 1;

// The last line of a book that was read up to a fault (UTF-8).
inline constexpr std::string_view kDamagedLine = "[книга повреждена: текст дальше не прочитан]";

// Author and title as the book itself gives them (UTF-8, blanks collapsed);
// either may be empty.
struct TBookInfo {
  std::string Author;
  std::string Title;
};

// "Лев Толстой. Война и мир"; the title or the author alone when only one is
// known; "" when neither is.
std::string DescriptionOf(const TBookInfo& info);

struct THeading {
  std::int32_t Line = 0;  // the book line (from 0) of the heading's first line
  int Level = 0;          // 0 for the outermost, one more for each nesting
  std::string Text;       // UTF-8, one line
};

struct TMadeBook {
  std::string Text;
  TBookInfo Info;
  std::vector<THeading> Headings;  // in the order of their lines
  // The text stops at a fault and ends with kDamagedLine.
  bool Damaged = false;
  // Why nothing could be read or why the text stops: a CP866 text of the
  // program's own, for a message box. Empty when the whole book was read.
  std::string Error;
  // The file itself could not be opened or read: its DOS code (Error is
  // empty then; the caller reports it as for any book).
  sys::DosCode IoError = 0;

  // A book that yields no text at all cannot be shown.
  bool Readable() const { return !Text.empty(); }
};

}  // namespace formats
