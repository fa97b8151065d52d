/*
 * Checks the substitute for a glyph that the terminal cannot show: one letter, plus a flag telling
 * whether it belongs to the line-drawing set. A table fixes chosen forms, and a sweep covers the
 * CP866 pseudographics.
 */
#include "platform/screen/glyph_fallback.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/text/cp866.h"

namespace {

TEST(GlyphFallback, ChosenForms) {
  struct Case {
    char32_t Glyph;
    char Letter;
    bool LineDrawing;
  };
  // Double lines take the single forms, so ═ becomes q. A glyph with no likeness, such as Ж, ends
  // as a plain question mark.
  const Case cases[] = {
      {U'A', 'A', false}, {U'~', '~', false},      {U'═', 'q', true},  {U'║', 'x', true},
      {U'╔', 'l', true},  {U'╝', 'j', true},       {U'┼', 'n', true},  {U'░', 'a', true},
      {U'▄', '0', true},  {U'■', '`', true},       {U'▲', '-', true},  {U'▼', '.', true},
      {U'◄', ',', true},  {U'►', '+', true},       {U'°', 'f', true},  {U'√', 'v', false},
      {U'№', 'N', false}, {U'\u00a0', ' ', false}, {U'Ж', '?', false}, {U'\u263a', 'o', false},
  };
  // The trace shows the code point in place of a bare character.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.Glyph));
    const TGlyphFallback f = GlyphFallbackOf(c.Glyph);
    EXPECT_EQ(f.Letter, c.Letter);
    EXPECT_EQ(f.LineDrawing, c.LineDrawing);
  }
}

// Frames, scroll bars, shadows and the desktop are drawn with bytes
// 176..223: none of them may fall to "?".
TEST(GlyphFallback, EveryPseudographicOfCp866HasALineDrawingForm) {
  for (int b = 176; b < 224; ++b) {
    SCOPED_TRACE(b);
    const TGlyphFallback f = GlyphFallbackOf(cp866::GlyphOf(static_cast<std::uint8_t>(b)));
    EXPECT_TRUE(f.LineDrawing);
    EXPECT_NE(f.Letter, '?');
  }
}

}  // namespace
