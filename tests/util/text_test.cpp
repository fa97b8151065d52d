/*
 * Checks the text helpers: number parsing and printing, padding, trimming, word splitting, case
 * mapping, comparison and cutting. Strings are treated as bytes of CP866, so Cyrillic samples pass
 * through the `_866` literal before they reach a helper. Where many inputs share one rule, a local
 * table pairs each input with its result and the loop prints the input that failed. Word numbers,
 * word starts and stop positions count from 1. The tests share no state and can run in any order.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include "platform/text/cp866.h"

namespace {

// One row type serves both outcomes because TextToLong writes its output on failure too: "12a"
// stops at 3, the byte it could not take, and "+" stops at 2, just past the end.
struct NumberCase {
  std::string_view text;
  bool ok;
  std::int32_t value;  // the number, or the stop position
};

// An overflow stops at the digit that leaves the range: position 10 in "2147483648". Hex is
// limited by 32 bits instead of by sign, so "$FFFFFFFF" is accepted and reads as -1.
TEST(TextToLong, ReadsDecimalAndHexOrGivesTheStopPosition) {
  const NumberCase cases[] = {
      {"  42  ", true, 42},
      {"$1F", true, 31},
      {"$1f", true, 31},
      {"-$10", true, -16},
      {"+7", true, 7},
      {"$FFFFFFFF", true, -1},
      {"$0000000FF", true, 255},  // leading zeros do not count
      {"-2147483648", true, -2147483647 - 1},
      {"2147483647", true, 2147483647},
      {"0", true, 0},
      {"12a", false, 3},
      {"", false, 1},
      {"    ", false, 1},
      {"+", false, 2},
      {"$", false, 2},
      {"-$", false, 3},
      {"2147483648", false, 10},
      {"-2147483649", false, 11},
      {"$100000000", false, 10},
      {"4 2", false, 2},
      {"\t42", false, 1},  // only byte 32 counts as a blank
      {"42\t", false, 3},
      {"- 5", false, 2},
  };
  for (const auto& c : cases) {
    // No row expects 12345, so a call that leaves the output unwritten fails the second check.
    std::int32_t value = 12345;
    EXPECT_EQ(TextToLong(c.text, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

// A number too big for 16 bits still succeeds and wraps: 40000 - 65536 = -25536, and 70000 - 65536
// = 4464.
TEST(TextToInt, KeepsTheLowSixteenBits) {
  const struct {
    std::string_view text;
    bool ok;
    std::int16_t value;
  } cases[] = {
      {"40000", true, -25536}, {"70000", true, 4464}, {"-1", true, -1},
      {"10000", true, 10000},  {"x", false, 1},
  };
  for (const auto& c : cases) {
    std::int16_t value = 0;
    EXPECT_EQ(TextToInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(LongToText, HasNoPaddingAndAMinusForNegatives) {
  EXPECT_EQ(LongToText(-5), "-5");
  EXPECT_EQ(LongToText(0), "0");
  // The lowest value is written as a subtraction because 2147483648 itself does not fit a 32-bit
  // int. It has no positive counterpart, so it cannot be printed by negating it first.
  EXPECT_EQ(LongToText(-2147483647 - 1), "-2147483648");
  std::int32_t back = 0;
  ASSERT_TRUE(TextToLong(LongToText(123456), back));
  EXPECT_EQ(back, 123456);
}

TEST(PadRight, FillsShortTextsAndNeverCuts) {
  EXPECT_EQ(PadRight("A.TXT", 12), "A.TXT       ");
  EXPECT_EQ(PadRight("ABCDEFGH.TXT", 12), "ABCDEFGH.TXT");
  // Fourteen bytes in a width of 12 come back whole, so a caller that needs an exact column must
  // cut as well.
  EXPECT_EQ(PadRight("ABCDEFGHIJ.TXT", 12), "ABCDEFGHIJ.TXT");
  EXPECT_EQ(PadRightWith("ab", '.', 4), "ab..");
  EXPECT_EQ(PadRight("", 0), "");
}

// Bytes up to 32 go, NUL included. 0xFF has to count as 255: as a signed char it would be -1 and
// go with the control bytes.
TEST(TrimBlanks, RemovesControlBytesAndBlanksAtTheEndsOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {" \t\r\nabc \r\n", "abc"},
      {"\xFF"
       "a\xFF",
       "\xFF"
       "a\xFF"},  // the non-breaking space stays
      {"\x7F", "\x7F"},
      {std::string("\0 a b\0", 6), "a b"},
      {" \t ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text;
}

TEST(Words, SkipRunsOfDelimitersAtBothEnds) {
  const TCharSet semicolon(";");
  const std::string_view text = ";;a;;b;";
  EXPECT_EQ(CountWords(text, semicolon), 2);
  const struct {
    int n;
    int start;
    std::string_view word;
  } cases[] = {{0, 0, ""}, {1, 3, "a"}, {2, 6, "b"}, {3, 0, ""}, {-1, 0, ""}};
  // Numbers outside 1..2 give start 0 and an empty word instead of failing.
  for (const auto& c : cases) {
    EXPECT_EQ(WordStart(c.n, text, semicolon), c.start) << c.n;
    EXPECT_EQ(GetWord(c.n, text, semicolon), c.word) << c.n;
  }
  EXPECT_EQ(CountWords("", semicolon), 0);
  EXPECT_EQ(CountWords(";;;", semicolon), 0);
  const TCharSet masks(" ;,");
  EXPECT_EQ(CountWords("*.TXT; *.DOC,,README", masks), 3);
  EXPECT_EQ(GetWord(3, "*.TXT; *.DOC,,README", masks), "README");
  // A delimiter set may hold any byte, NUL and bytes above 127 included.
  const TCharSet odd(std::string_view("\0\xFE", 2));
  // The literal is split before "c" because a hex escape would swallow that letter as another
  // digit. The length 5 keeps the NUL inside the text.
  EXPECT_EQ(GetWord(2,
                    std::string_view("a\0b\xFE"
                                     "c",
                                     5),
                    odd),
            "b");
}

TEST(UpperText, MapsExactlyTheLowerCaseLettersOfTheCodePage) {
  EXPECT_EQ(UpperText("абвгдежзийклмнопрстуфхцчшщъыьэюя"_866), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_866);
  EXPECT_EQ(UpperText("war and peace.txt"), "WAR AND PEACE.TXT");
  EXPECT_EQ(UpperText("ёЁЯ"_866), "ёЁЯ"_866);  // ё is not folded
  // The counter is an int, since an unsigned char would wrap before 256. Small Cyrillic letters
  // lie in two runs, A0..AF and E0..EF. The loop only proves that they change; the alphabet above
  // proves which capital each becomes.
  for (int b = 0; b < 256; ++b) {
    auto c = static_cast<unsigned char>(b);
    bool lower = (b >= 'a' && b <= 'z') || (b >= 0xA0 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF);
    if (!lower)
      EXPECT_EQ(UpperChar(c), c) << b;
    else
      EXPECT_NE(UpperChar(c), c) << b;
  }
  EXPECT_EQ(UpperText(std::string_view("\0a", 2)), std::string_view("\0A", 2));
}

TEST(CompareTexts, FollowsByteOrderWithPrefixesFirst) {
  const struct {
    std::string_view a, b;
    TCompareResult r;
  } cases[] = {
      {"AB", "ABC", TCompareResult::Less},
      {"Б"_866, "а"_866, TCompareResult::Less},
      {"abc", "ABC", TCompareResult::Greater},
      {"Z.TXT", "a.txt", TCompareResult::Less},
      {"п"_866, "р"_866, TCompareResult::Less},
      {"\xB0", "р"_866, TCompareResult::Less},  // box drawing before р..я
      {"", "", TCompareResult::Equal},
      {"A.TXT", "A.TXT", TCompareResult::Equal},
      {"\x80", "\x7F", TCompareResult::Greater},  // unsigned bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareTexts(c.a, c.b), c.r) << c.a << " / " << c.b;
    // Swapping the texts must negate the result, which requires Less and Greater to be opposite
    // numbers and Equal to be 0.
    EXPECT_EQ(static_cast<int>(CompareTexts(c.b, c.a)), -static_cast<int>(c.r)) << c.b << " / " << c.a;
  }
}

TEST(CutText, KeepsTheFirstBytes) {
  // Without a limit the cut falls at 255 bytes.
  EXPECT_EQ(CutText(std::string(300, 'x')).size(), 255U);
  EXPECT_EQ(CutText("WAR.TXT", 3), "WAR");
  EXPECT_EQ(CutText("A", 12), "A");
}

}  // namespace
