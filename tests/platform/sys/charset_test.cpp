// Character-set conversion as the keyboard of a non-UTF-8 terminal needs
// it: escape sequences pass unchanged, a character cut between two reads
// comes out whole, broken bytes type nothing.
#include "platform/sys/charset.h"

#include <gtest/gtest.h>

namespace {

TEST(Charset, KeyboardBytesBecomeUtf8) {
  sys::TCharsetConverter koi8("KOI8-R", "UTF-8");
  ASSERT_TRUE(koi8.Valid());
  std::string out;
  koi8.Convert("\x1b[A\xf0\xd2\xc9\x1b\xc1", out);
  EXPECT_EQ(out, "\x1b[AПри\x1bа") << "Up, three letters, Alt with a letter";
}

TEST(Charset, ASequenceCutBetweenReadsComesOutWhole) {
  sys::TCharsetConverter utf8("UTF-8", "KOI8-R");
  std::string out;
  const std::string word = "мир";
  for (char c : word) utf8.Convert(std::string(1, c), out);
  EXPECT_EQ(out, "\xcd\xc9\xd2");

  // Broken bytes are dropped; a character the target lacks is "?".
  out.clear();
  utf8.Convert(
      "a\xff"
      "b€c",
      out);
  EXPECT_EQ(out, "ab?c");

  // A cut sequence forgotten by Reset does not spoil what follows.
  out.clear();
  utf8.Convert("\xd0", out);
  utf8.Reset();
  utf8.Convert("x", out);
  EXPECT_EQ(out, "x");
}

TEST(Charset, AnUnknownSetIsNoConversion) {
  sys::TCharsetConverter none("NO-SUCH-SET", "UTF-8");
  EXPECT_FALSE(none.Valid());
  std::string out;
  none.Convert("abc", out);
  EXPECT_EQ(out, "");
}

}  // namespace
