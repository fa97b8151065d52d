// The pager's own open and read errors, beside the DOS codes of the system.
#pragma once

#include <string_view>

#include "platform/sys/file.h"
#include "platform/text/cp866.h"

// Open error of a book with more lines than a line number can count; it is
// none of the DOS codes. The window shows kTooManyLinesText with the name.
inline constexpr sys::DosCode kTooManyLinesError = 1000;
inline constexpr std::string_view kTooManyLinesText = "Слишком много строк в файле %s"_866;
// Open error of a book whose counting pass the user stopped; nothing is
// shown for it.
inline constexpr sys::DosCode kOpenStopped = 1001;
// Open error when the size of an opened file cannot be told (DOS read fault).
inline constexpr sys::DosCode kSizeQueryError = 30;
// Read error of a book that became shorter than its counted lines while it
// was open (the same DOS read fault).
inline constexpr sys::DosCode kShortReadError = 30;
// Open error of a structured book (FB2, EPUB) that yields no text: the
// window shows the reason its reader gave.
inline constexpr sys::DosCode kUnreadableBookError = 1002;
