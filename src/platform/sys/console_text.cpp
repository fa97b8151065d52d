/*
 * Chooses the character set for plain console messages and writes them in it. UseUserLocale has to
 * run first, because TerminalCharset asks the current locale for its codeset. Program text comes
 * in as CP866 and goes through UTF-8 to the terminal's set; a disk path is escaped and converted
 * apart from it, as it does not start from CP866.
 */
#include "platform/sys/console_text.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sys/charset.h"
#include "platform/text/cp866.h"
#include "platform/text/escapes.h"

namespace sys {

namespace {

bool IsUtf8Name(std::string_view name) { return name == "UTF-8" || name == "utf8" || name == "UTF8"; }

void WriteTo(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void UseUserLocale() {
  const char* set = std::setlocale(LC_ALL, "");
  const std::string_view codeset = set != nullptr ? nl_langinfo(CODESET) : "";
  // Only the C locale has ASCII: a terminal without a locale is nearly
  // always UTF-8 today, and ASCII could show no Russian text at all.
  if (set != nullptr && !codeset.empty() && codeset != "ANSI_X3.4-1968") return;
  // Just LC_CTYPE changes, so the other categories keep what the first call gave them. If neither
  // locale exists, TerminalCharset still answers UTF-8 for an ASCII codeset.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

std::string TerminalCharset() {
  std::string codeset = nl_langinfo(CODESET);
  if (codeset.empty() || codeset == "ANSI_X3.4-1968" || IsUtf8Name(codeset)) return "UTF-8";
  return codeset;
}

bool RussianMessages(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* chosen = nullptr;
  // The first variable that is set and not empty decides, even when it is not Russian: LC_ALL=C
  // with LANG=ru_RU.UTF-8 gives false, while an empty LC_ALL is passed over.
  for (const char* v : {lcAll, lcMessages, lang})
    if (v != nullptr && *v != '\0') {
      chosen = v;
      break;
    }
  if (chosen == nullptr || std::strncmp(chosen, "ru", 2) != 0) return false;
  char after = chosen[2];
  // The language code must end here: "ru" and "ru_RU.UTF-8" pass, "rus" does not.
  return after == '\0' || after == '_' || after == '.' || after == '@';
}

bool RussianMessages() {
  return RussianMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string ConsoleText(std::string_view cp866, std::string_view charset) {
  std::string utf8 = cp866::ToUtf8(cp866);
  if (IsUtf8Name(charset)) return utf8;
  TCharsetConverter converter("UTF-8", charset);
  if (!converter.Valid()) return utf8;  // a codeset the system cannot convert to
  std::string out;
  // A character the charset lacks comes out as the converter's default "?".
  converter.Convert(utf8, out);
  return out;
}

void PrintError(std::string_view cp866) {
  WriteTo(stderr, ConsoleText("kalipson: " + enc::EscapeControls(cp866) + "\n", TerminalCharset()));
}

void PrintError(std::string_view cp866, std::string_view diskPath) {
  const std::string charset = TerminalCharset();
  std::string text = ConsoleText("kalipson: " + enc::EscapeControls(cp866), charset);
  const std::string path = enc::EscapeDiskPath(diskPath);
  std::string converted;
  if (!IsUtf8Name(charset)) {
    TCharsetConverter converter("UTF-8", charset);
    if (converter.Valid()) converter.Convert(path, converted);
  }
  // A codeset the system cannot convert to gets UTF-8, as ConsoleText does.
  text += converted.empty() ? path : converted;
  WriteTo(stderr, text + "\n");
}

void PrintOutput(std::string_view cp866) { WriteTo(stdout, ConsoleText(cp866, TerminalCharset())); }

}  // namespace sys
