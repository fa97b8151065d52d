// Every text of the default palettes stays readable on every terminal:
// for each foreground/background pair of the colour, black-and-white and
// monochrome palettes, the contrast ratio (WCAG) as the terminal shows it
// is at least 3:1, or 90 % of the PC's own ratio where that is lower
// (dialog titles white on light grey are 2.3:1 on the PC). Terminals of 8
// and 16 colours are taken with xterm's default colours, the Tango colours
// and the PC's; on 256 colours the fixed colours show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/reader_palettes.h"
#include "platform/screen/cell_style.h"

namespace {

using TTheme = std::array<TRgb8, 16>;  // curses order

// The themes as their terminals document them.
const TTheme kXterm = {{{0, 0, 0},
                        {205, 0, 0},
                        {0, 205, 0},
                        {205, 205, 0},
                        {0, 0, 238},
                        {205, 0, 205},
                        {0, 205, 205},
                        {229, 229, 229},
                        {127, 127, 127},
                        {255, 0, 0},
                        {0, 255, 0},
                        {255, 255, 0},
                        {92, 92, 255},
                        {255, 0, 255},
                        {0, 255, 255},
                        {255, 255, 255}}};
const TTheme kTango = {{{46, 52, 54},
                        {204, 0, 0},
                        {78, 154, 6},
                        {196, 160, 0},
                        {52, 101, 164},
                        {117, 80, 123},
                        {6, 152, 154},
                        {211, 215, 207},
                        {85, 87, 83},
                        {239, 41, 41},
                        {138, 226, 52},
                        {252, 233, 79},
                        {114, 159, 207},
                        {173, 127, 168},
                        {52, 226, 226},
                        {238, 238, 236}}};
const TTheme kPc = {{{0, 0, 0},
                     {170, 0, 0},
                     {0, 170, 0},
                     {170, 85, 0},
                     {0, 0, 170},
                     {170, 0, 170},
                     {0, 170, 170},
                     {170, 170, 170},
                     {85, 85, 85},
                     {255, 85, 85},
                     {85, 255, 85},
                     {255, 255, 85},
                     {85, 85, 255},
                     {255, 85, 255},
                     {85, 255, 255},
                     {255, 255, 255}}};

// The PC colour n in curses order.
int Curses(int pc) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc & 7] + (pc & 8);
}

// The 256-colour palette's fixed colours: a 6-step cube, then 24 greys.
TRgb8 Fixed(int c) {
  if (c >= 232) {
    const auto g = static_cast<std::uint8_t>(8 + 10 * (c - 232));
    return {g, g, g};
  }
  static constexpr std::uint8_t kSteps[6] = {0, 95, 135, 175, 215, 255};
  c -= 16;
  return {kSteps[c / 36], kSteps[c / 6 % 6], kSteps[c % 6]};
}

double Luminance(TRgb8 c) {
  auto lin = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.R) + 0.7152 * lin(c.G) + 0.0722 * lin(c.B);
}
double Ratio(TRgb8 a, TRgb8 b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TTerminalCase {
  const char* Name;
  TColourModel Model;
  const TTheme* Theme;
};

TEST(PaletteContrast, EveryTextOfTheDefaultPalettesIsReadableOnEveryTerminal) {
  const TTerminalCase terminals[] = {
      {"8 colours, xterm", TColourModel::Eight, &kXterm},
      {"8 colours, Tango", TColourModel::Eight, &kTango},
      {"8 colours, PC", TColourModel::Eight, &kPc},
      {"16 colours, xterm", TColourModel::Sixteen, &kXterm},
      {"16 colours, Tango", TColourModel::Sixteen, &kTango},
      {"16 colours, PC", TColourModel::Sixteen, &kPc},
      {"256 colours, xterm theme", TColourModel::Fixed256, &kXterm},
      {"256 colours, Tango theme", TColourModel::Fixed256, &kTango},
      {"16 colours set to the PC's", TColourModel::PcSixteen, &kPc},
      {"8 colours set to the PC's", TColourModel::PcEight, &kPc},
  };
  const char* palettes[] = {"colour", "black and white", "monochrome"};
  for (const TTerminalCase& t : terminals) {
    for (int p = 0; p < 3; ++p) {
      const TPalette& palette = BuiltInReaderPalettes()[static_cast<std::size_t>(p)];
      ASSERT_EQ(palette.Size(), kReaderPaletteSize);
      for (int entry = 1; entry <= palette.Size(); ++entry) {
        const std::uint8_t attr = palette[entry];
        const double own = Ratio(kPc[static_cast<std::size_t>(Curses(attr & 15))],
                                 kPc[static_cast<std::size_t>(Curses(attr >> 4))]);
        const double needed = std::min(3.0, 0.9 * own);
        const TCellStyle s = CellStyleOf(attr, t.Model, true);
        // A bold foreground on 8 colours shows as the bright one.
        const int fg = s.Fg + (s.Bold ? 8 : 0);
        auto shown = [&](int c) { return c >= 16 ? Fixed(c) : (*t.Theme)[static_cast<std::size_t>(c)]; };
        const double ratio = Ratio(shown(fg), shown(s.Bg));
        char attrText[8];
        std::snprintf(attrText, sizeof attrText, "%02X", attr);
        EXPECT_GE(ratio + 1e-9, needed) << t.Name << ": " << palettes[p] << " palette, entry " << entry
                                        << " (" << attrText << "): " << ratio << ":1";
      }
    }
  }
}

}  // namespace
