// The program's texts on the standard output and error: the user's locale,
// the language of the messages, the locale's character set (the escapes that
// make outside text safe are in platform/text/escapes.h).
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
