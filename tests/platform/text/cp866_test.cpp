/*
 * Checks conversion between UTF-8 and CP866 both ways, against fixed bytes and by sweeping byte
 * values through a round trip.
 */
#include "platform/text/cp866.h"

#include <gtest/gtest.h>

TEST(Cp866, LiteralsBecomeCp866AtCompileTime) {
  static_assert("Ok"_866 == "Ok");
  const std::string_view warn = "Внимание"_866;
  // Eight Cyrillic letters, sixteen bytes in UTF-8, must shrink to eight, one per character.
  EXPECT_EQ(warn, std::string_view("\x82\xAD\xA8\xAC\xA0\xAD\xA8\xA5"));
  EXPECT_EQ("√ "_866, std::string_view("\xFB "));
  EXPECT_EQ(" ■ "_866, std::string_view(" \xFE "));
  EXPECT_EQ("ёЁ"_866, std::string_view("\xF1\xF0"));
}

TEST(Cp866, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp866::FromUtf8(cp866::ToUtf8(one)), one) << b;
  }
}

TEST(Cp866, ScreenGlyphsOfControlBytesMapBack) {
  // Starts at 1 because byte 0 shows as a blank, which could only map back to 32.
  for (int b = 1; b < 32; ++b) {
    std::string utf8;
    cp866::AppendUtf8(utf8, cp866::GlyphOf(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(cp866::FromUtf8(utf8), std::string(1, static_cast<char>(b))) << b;
  }
  EXPECT_EQ(cp866::GlyphOf(0), U' ');
  EXPECT_EQ(cp866::GlyphOf(127), U'⌂');
}

TEST(Cp866, CharactersOutsideTheCodePageAreReplaced) {
  EXPECT_EQ(cp866::FromUtf8("a€b"), "a?b");
  // 0xFF never occurs in valid UTF-8, so malformed input also gives '?' instead of vanishing.
  EXPECT_EQ(cp866::FromUtf8("\xFF"), "?");
  EXPECT_EQ(cp866::FromUtf8("café"), "caf?") << "names keep their '?'";
  // A text for the reader shows Latin letters with accents as their base letters.
  EXPECT_EQ(cp866::FromUtf8Readable("Gênes Straße €1 книга\xFF"), "Genes Strasse ?1 книга?"_866);
}
