// Text for the standard streams: control characters escaped, the language
// of the messages chosen as POSIX orders the locale variables, the
// locale's character set.
#include "platform/sys/console_text.h"

#include <gtest/gtest.h>

#include "platform/sys/cp866.h"

namespace {

// ESC becomes \e and other control bytes \x with two lower-case hex digits. The backslash is
// doubled, so that a name which really contains the text \x07 cannot be confused with an escaped
// byte. CP866 letters pass unchanged, although they are above 0x7F.
TEST(ConsoleText, ControlCharactersAreShownAsEscapes) {
  struct TCase {
    std::string In;
    std::string Expected;
  };
  for (const TCase& c : {
           TCase{"/home/u/books/", "/home/u/books/"},
           TCase{"/tmp/\x1b]2;pwned\x07/", "/tmp/\\e]2;pwned\\x07/"},
           TCase{"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
           TCase{std::string("n\0l", 3), "n\\x00l"},
           TCase{"del\x7f", "del\\x7f"},
           TCase{"back\\slash", "back\\\\slash"},
           TCase{std::string("Книги"_866), std::string("Книги"_866)},
       })
    EXPECT_EQ(sys::EscapeControls(c.In), c.Expected) << c.Expected;
}

// Paths as the disk has them: any bytes. What a terminal could take for a
// command (C0 and C1 controls) or could not show (broken UTF-8) is escaped.
TEST(ConsoleText, DiskPathsAreShownEscapedAndValid) {
  struct TCase {
    std::string In;
    std::string Expected;
  };
  // The bytes C2 9B are well-formed UTF-8 for the control U+009B, so validity alone is not enough
  // to let them pass; both bytes are escaped. Valid characters outside CP866, such as é or the
  // emoji, stay as they are.
  for (const TCase& c : {
           TCase{"/home/josé/книги/📚/", "/home/josé/книги/📚/"},
           TCase{"/tmp/\x1b]2;pwned\x07/", "/tmp/\\e]2;pwned\\x07/"},
           TCase{"/csi\xc2\x9b"
                 "31m",
                 "/csi\\xc2\\x9b"
                 "31m"},
           TCase{"/bad\xff\xfe/", "/bad\\xff\\xfe/"},
           TCase{"/cut\xd0", "/cut\\xd0"},
           TCase{"back\\slash\x7f", "back\\\\slash\\x7f"},
       })
    EXPECT_EQ(sys::EscapeDiskPath(c.In), c.Expected) << c.Expected;
}

// The first variable that is neither null nor empty decides alone, in the order LC_ALL,
// LC_MESSAGES, LANG: C.UTF-8 in LC_ALL hides a Russian LANG, while two empty strings let it
// through. The language code has to match whole, so "ru" is Russian and "run" is not. With nothing
// set the answer is no.
TEST(ConsoleText, MessagesAreRussianInARussianLocale) {
  struct TCase {
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    bool Russian;
  };
  for (const TCase& c : {
           TCase{nullptr, nullptr, nullptr, false},
           TCase{nullptr, nullptr, "ru_RU.UTF-8", true},
           TCase{nullptr, nullptr, "ru_RU.KOI8-R", true},
           TCase{nullptr, nullptr, "ru", true},
           TCase{"", "", "ru_UA.UTF-8", true},
           TCase{"C.UTF-8", nullptr, "ru_RU.UTF-8", false},
           TCase{nullptr, "ru_RU.UTF-8", "en_US.UTF-8", true},
           TCase{nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", false},
           TCase{nullptr, nullptr, "run", false},
       })
    EXPECT_EQ(sys::RussianMessages(c.LcAll, c.LcMessages, c.Lang), c.Russian)
        << (c.LcAll ? c.LcAll : "-") << " " << (c.LcMessages ? c.LcMessages : "-") << " "
        << (c.Lang ? c.Lang : "-");
}

// The input is CP866 in each case, so asking for CP866 gives the same bytes back. Each character
// the set lacks costs one "?".
TEST(ConsoleText, ComesInTheTerminalsCharacterSet) {
  const std::string text(std::string_view("Привет, мир"_866));
  EXPECT_EQ(sys::ConsoleText(text, "UTF-8"), "Привет, мир");
  EXPECT_EQ(sys::ConsoleText(text, "KOI8-R"), "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2");
  EXPECT_EQ(sys::ConsoleText(text, "CP866"), text);
  EXPECT_EQ(sys::ConsoleText(std::string("Ё ║"_866), "ISO-8859-1"), "? ?") << "what the set lacks";
  EXPECT_EQ(sys::ConsoleText(text, "NO-SUCH-SET"), "Привет, мир") << "an unknown set falls back to UTF-8";
}

}  // namespace
