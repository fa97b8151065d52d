// Texts from outside as a terminal may be given them: control characters
// and broken UTF-8 escaped.
#include "platform/text/escapes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp866.h"

namespace {

TEST(Escapes, ControlCharactersAreShownAsEscapes) {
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
    EXPECT_EQ(enc::EscapeControls(c.In), c.Expected) << c.Expected;
}

// Paths as the disk has them: any bytes. What a terminal could take for a
// command (C0 and C1 controls) or could not show (broken UTF-8) is escaped.
TEST(Escapes, DiskPathsAreShownEscapedAndValid) {
  struct TCase {
    std::string In;
    std::string Expected;
  };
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
    EXPECT_EQ(enc::EscapeDiskPath(c.In), c.Expected) << c.Expected;
}

}  // namespace
