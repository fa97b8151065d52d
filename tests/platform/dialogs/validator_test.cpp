// The range validator: what can be typed, which texts are valid numbers in
// range, and its message with the numbers filled in.
#include "platform/dialogs/validator.h"

#include <gtest/gtest.h>

#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"

namespace {

TEST(RangeValidator, TypingTakesDigitsAndPlusAndMinusOnlyBelowZero) {
  TRangeValidator positive(10, 10000);
  // A minimum below zero is what lets a minus be typed: -5 admits "-3" here, while the range from
  // 10 refuses it.
  TRangeValidator signedRange(-5, 5);
  struct TCase {
    const char* Text;
    bool Positive;
    bool Signed;
  };
  // Typing is judged by characters, not by value, since a number passes through unfinished states:
  // "123" is accepted for -5 to 5, and the empty text passes here though IsValid refuses it below.
  const TCase cases[] = {
      {"", true, true},     {"123", true, true},  {"+12", true, true},   {"-3", false, true},
      {"1a", false, false}, {" 1", false, false}, {"1.5", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(positive.IsValidInput(c.Text), c.Positive);
    EXPECT_EQ(signedRange.IsValidInput(c.Text), c.Signed);
  }
}

TEST(RangeValidator, ValidOnlyForAWholeNumberInRange) {
  TRangeValidator v(10, 10000);
  struct TCase {
    const char* Text;
    bool Valid;
  };
  // Both bounds are inclusive, so 9 and 10001 sit just outside. "1+0" has only typeable characters
  // but is no number, and the twenty nines exceed even an unsigned 64-bit integer, so they must be
  // refused, not wrapped into range.
  const TCase cases[] = {
      {"10", true},
      {"10000", true},
      {"+500", true},
      {"0010", true},
      {"9", false},
      {"10001", false},
      {"", false},
      {"+", false},
      {"1+0", false},
      {"-10", false},
      {"99999999999999999999", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(v.IsValid(c.Text), c.Valid);
  }
  // The upper bound is the largest signed 32-bit value; one more must fail instead of wrapping to
  // a negative number.
  TRangeValidator lines(0, 2147483647);
  EXPECT_TRUE(lines.IsValid("2147483647"));
  EXPECT_FALSE(lines.IsValid("2147483648"));
  TRangeValidator below(-5, 5);
  EXPECT_TRUE(below.IsValid("-5"));
  EXPECT_FALSE(below.IsValid("-6"));
  // A sign alone is no number, even where zero is in range.
  for (const char* sign : {"+", "-"}) {
    SCOPED_TRACE(sign);
    EXPECT_FALSE(below.IsValid(sign));
    EXPECT_FALSE(lines.IsValid(sign));
    // One digit after the sign is enough: "+0" and "-0" both read as zero, inside -5 to 5.
    EXPECT_TRUE(below.IsValid(std::string(sign) + "0"));
  }
}

TEST(RangeValidator, MessageNamesTheRangeAfterALineBreak) {
  EXPECT_EQ(TRangeValidator(10, 10000).ErrorText(),
            std::string("Значение должно быть в диапазоне \r\nот 10 до 10000"_866));
  EXPECT_EQ(TRangeValidator(0, 4711).ErrorText(),
            std::string("Значение должно быть в диапазоне \r\nот 0 до 4711"_866));
}

TEST(FormatText, FillsNumbersAndTextsAndLeavesTheRestAlone) {
  EXPECT_EQ(FormatText("%d of %s", {TFormatArg(3LL), TFormatArg(std::string_view("ten"))}), "3 of ten");
  EXPECT_EQ(FormatText("100%% sure, %d", {TFormatArg(-1LL)}), "100% sure, -1");
  // A directive without an argument, and a text argument holding % signs.
  EXPECT_EQ(FormatText("%d and %d", {TFormatArg(1LL)}), "1 and %d");
  // Inserted text is not scanned again, so its "%d" comes out as written.
  EXPECT_EQ(FormatText("%s!", {TFormatArg(std::string_view("50%d"))}), "50%d!");
  EXPECT_EQ(FormatText("50%", {}), "50%");
}

}  // namespace
