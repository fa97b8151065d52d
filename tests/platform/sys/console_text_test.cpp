// Text for the standard streams: the language of the messages chosen as
// POSIX orders the locale variables, the locale's character set.
#include "platform/sys/console_text.h"

#include <gtest/gtest.h>

#include "platform/text/cp866.h"

namespace {

// Null and empty both count as unset: the first of the three that holds text decides alone, so
// C.UTF-8 in LcAll gives false although Lang says ru_RU. The language part has to be ru as a
// whole, with or without a country and character set, which is why "run" gives false.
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

// The text starts as CP866 bytes, so asking for CP866 must give it back byte for byte, while the
// other sets are converted from it. ISO-8859-1 has neither Ё nor ║; each becomes one "?" and the
// blank between them stays.
TEST(ConsoleText, ComesInTheTerminalsCharacterSet) {
  const std::string text(std::string_view("Привет, мир"_866));
  EXPECT_EQ(sys::ConsoleText(text, "UTF-8"), "Привет, мир");
  EXPECT_EQ(sys::ConsoleText(text, "KOI8-R"), "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2");
  EXPECT_EQ(sys::ConsoleText(text, "CP866"), text);
  EXPECT_EQ(sys::ConsoleText(std::string("Ё ║"_866), "ISO-8859-1"), "? ?") << "what the set lacks";
  EXPECT_EQ(sys::ConsoleText(text, "NO-SUCH-SET"), "Привет, мир") << "an unknown set falls back to UTF-8";
}

}  // namespace
