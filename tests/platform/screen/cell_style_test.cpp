// PC attributes on each kind of terminal: the PC's own colours where the
// terminal took them (bright foreground as bold, bright background as blink
// on 8), the nearest fixed colours on 256, and without colours what the
// monochrome adapter shows; there what lies under a shadow is dim (plain
// without dim), never bold.
#include "platform/screen/cell_style.h"

#include <gtest/gtest.h>

namespace {

TCellStyle Colour(int fg, int bg, bool bold = false, bool blink = false) {
  return TCellStyle{fg, bg, bold, blink, false, false, false};
}
TCellStyle Plain(bool bold = false, bool blink = false, bool reverse = false, bool underline = false,
                 bool dim = false) {
  return TCellStyle{-1, -1, bold, blink, reverse, underline, dim};
}

TEST(CellStyle, EachKindOfTerminal) {
  struct TCase {
    const char* Name;
    std::uint8_t Attr;
    TColourModel Model;
    bool HasDim;
    TCellStyle Expected;
  };
  using enum TColourModel;
  const TCase cases[] = {
      {"PC 16: light grey on black", 0x07, PcSixteen, true, Colour(7, 0)},
      {"PC 16: white on blue", 0x1F, PcSixteen, true, Colour(15, 4)},
      {"PC 16: shadow", 0x08, PcSixteen, true, Colour(8, 0)},
      {"PC 8: bright foreground bold", 0x1F, PcEight, true, Colour(7, 4, true)},
      {"PC 8: bright background blinks", 0x9E, PcEight, true, Colour(3, 4, true, true)},
      {"256: light grey on black", 0x07, Fixed256, true, Colour(248, 16)},
      {"256: white on blue", 0x1F, Fixed256, true, Colour(231, 19)},
      {"256: dark grey on light grey", 0x78, Fixed256, true, Colour(240, 248)},
      {"256: brown on cyan", 0x36, Fixed256, true, Colour(130, 37)},
      {"8: a readable pair as it is", 0x1F, Eight, true, Colour(7, 4, true)},
      {"mono: normal", 0x07, Mono, true, Plain()},
      {"mono: black on grey inverse", 0x70, Mono, true, Plain(false, false, true)},
      {"mono: blue underlined", 0x01, Mono, true, Plain(false, false, false, true)},
      {"mono: white bold", 0x0F, Mono, true, Plain(true)},
      {"mono: shadow dim", 0x08, Mono, true, Plain(false, false, false, false, true)},
      {"mono: shadow plain without dim", 0x08, Mono, false, Plain()},
      {"mono: bright inverse stays bold", 0x78, Mono, true, Plain(true, false, true)},
  };
  for (const TCase& c : cases) EXPECT_EQ(CellStyleOf(c.Attr, c.Model, c.HasDim), c.Expected) << c.Name;
}

// White on light grey reads on the PC (2.3:1) but not on xterm, whose
// colour 7 is near-white (1.26:1): there it takes another foreground and
// keeps the dialog's background.
TEST(CellStyle, AnUnreadablePairOfTheThemeTakesOtherColours) {
  for (TColourModel model : {TColourModel::Eight, TColourModel::Sixteen}) {
    const TCellStyle s = CellStyleOf(0x7F, model, true);
    EXPECT_EQ(s.Bg, 7);
    EXPECT_FALSE(s.Fg == 7 && s.Bold) << "bright white";
    EXPECT_NE(s.Fg, 15);
  }
}

}  // namespace
