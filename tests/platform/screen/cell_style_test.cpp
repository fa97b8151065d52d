// PC attributes on terminals of 16, 8 and no colours; on a monochrome
// screen what lies under a shadow is dim (plain without dim), never bold.
#include "platform/screen/cell_style.h"

#include <gtest/gtest.h>

namespace {

// The flags are positional, in the order bold, blink, reverse, underline, dim.
TCellStyle Style(int pair, bool bold = false, bool blink = false, bool reverse = false,
                 bool underline = false, bool dim = false) {
  return TCellStyle{pair, bold, blink, reverse, underline, dim};
}

TEST(CellStyle, EachKindOfTerminal) {
  struct TCase {
    const char* Name;
    std::uint8_t Attr;
    int Colours;
    bool HasDim;
    TCellStyle Expected;
  };
  // Pair numbers are the colours XORed with 7, which makes light grey on black (07h) pair 0. With
  // 8 colours the bright bits leave the number and become flags: 9Eh has background 9, giving 1
  // and blink, and foreground 14, giving 6 and bold, so the pair is 14 ^ 7 = 9. Without colours
  // the pair stays 0 and flags alone tell attributes apart; 08h is dim, while 78h, with the same
  // foreground on grey, is bold and reversed.
  const TCase cases[] = {
      {"16: light grey on black is pair 0", 0x07, 16, true, Style(0)},
      {"16: white on blue", 0x1F, 16, true, Style(0x1F ^ 7)},
      {"16: shadow keeps its own pair", 0x08, 16, true, Style(0x08 ^ 7)},
      {"8: bright foreground bold", 0x1F, 8, true, Style(((1 << 3) | 7) ^ 7, true)},
      {"8: bright background blinks", 0x9E, 8, true, Style(((1 << 3) | 6) ^ 7, true, true)},
      {"mono: normal", 0x07, 0, true, Style(0)},
      {"mono: black on grey inverse", 0x70, 0, true, Style(0, false, false, true)},
      {"mono: blue underlined", 0x01, 0, true, Style(0, false, false, false, true)},
      {"mono: white bold", 0x0F, 0, true, Style(0, true)},
      {"mono: shadow dim", 0x08, 0, true, Style(0, false, false, false, false, true)},
      {"mono: shadow plain without dim", 0x08, 0, false, Style(0)},
      {"mono: bright inverse stays bold", 0x78, 0, true, Style(0, true, false, true)},
  };
  for (const TCase& c : cases) EXPECT_EQ(CellStyleOf(c.Attr, c.Colours, c.HasDim), c.Expected) << c.Name;
}

}  // namespace
