// The program's texts on the standard output and error: the user's locale,
// the language of the messages, and text made safe for a terminal (control
// characters shown as escapes, the locale's character set).
#pragma once

#include <string>
#include <string_view>

namespace sys {

// Takes the locale from the environment. When it cannot be set, or it is
// the plain C locale (which has no Cyrillic at all), the character type is
// UTF-8 instead. Call once at start, before any text goes out.
void UseUserLocale();

// The character set the terminal is written and read in: the locale's
// codeset, or "UTF-8" after the fallback above.
std::string TerminalCharset();

// Whether messages are to be Russian: the language of the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, as POSIX orders them.
bool RussianMessages();
bool RussianMessages(const char* lcAll, const char* lcMessages, const char* lang);

// A CP866 text with every control byte written as an escape (\e for Esc,
// \xHH for the others) and a backslash as "\\", so that nothing in it can
// move the cursor, retitle the terminal or hide what follows.
std::string EscapeControls(std::string_view cp866);

// A path as the system has it (UTF-8, or any bytes) made as safe: control
// characters, the C1 ones included, and bytes that are no UTF-8 written as
// escapes; the result is valid UTF-8.
std::string EscapeDiskPath(std::string_view bytes);

// A CP866 text in `charset` (characters it lacks as "?").
std::string ConsoleText(std::string_view cp866, std::string_view charset);

// "kalipson: <text>" and a new line on the standard error: escaped, in the
// terminal's character set.
void PrintError(std::string_view cp866);
// The same with a path on disk after the text: the real one, which the user
// can find in a shell, rather than the program's CP866 form of it.
void PrintError(std::string_view cp866, std::string_view diskPath);
// Text of the program's own (a usage text, new lines kept) on the standard
// output, in the terminal's character set.
void PrintOutput(std::string_view cp866);

}  // namespace sys
