/*
 * Picks the terminal colours that stand for a PC attribute. ColourChoiceOf first turns both
 * nibbles into curses colour numbers, then goes by the terminal's model: the PC models use them
 * almost directly, Fixed256 maps each to the nearest fixed colour, and Sixteen and Eight look the
 * attribute up in a table of readable pairs. ReadableChoices builds those tables by testing
 * contrast in several usual themes, because the real palette of such a terminal is not known here.
 * Tables are built on first use and then kept.
 */
#include "platform/screen/colour_choice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/screen/pc_colours.h"

namespace {

using TPalette16 = std::array<TRgb8, 16>;

// Terminal palettes in curses order (black, red, green, yellow, blue,
// magenta, cyan, white, then the bright eight).
constexpr TPalette16 kPcPalette = {{{0x00, 0x00, 0x00},
                                    {0xAA, 0x00, 0x00},
                                    {0x00, 0xAA, 0x00},
                                    {0xAA, 0x55, 0x00},
                                    {0x00, 0x00, 0xAA},
                                    {0xAA, 0x00, 0xAA},
                                    {0x00, 0xAA, 0xAA},
                                    {0xAA, 0xAA, 0xAA},
                                    {0x55, 0x55, 0x55},
                                    {0xFF, 0x55, 0x55},
                                    {0x55, 0xFF, 0x55},
                                    {0xFF, 0xFF, 0x55},
                                    {0x55, 0x55, 0xFF},
                                    {0xFF, 0x55, 0xFF},
                                    {0x55, 0xFF, 0xFF},
                                    {0xFF, 0xFF, 0xFF}}};
constexpr TPalette16 kXtermPalette = {{{0x00, 0x00, 0x00},
                                       {0xCD, 0x00, 0x00},
                                       {0x00, 0xCD, 0x00},
                                       {0xCD, 0xCD, 0x00},
                                       {0x00, 0x00, 0xEE},
                                       {0xCD, 0x00, 0xCD},
                                       {0x00, 0xCD, 0xCD},
                                       {0xE5, 0xE5, 0xE5},
                                       {0x7F, 0x7F, 0x7F},
                                       {0xFF, 0x00, 0x00},
                                       {0x00, 0xFF, 0x00},
                                       {0xFF, 0xFF, 0x00},
                                       {0x5C, 0x5C, 0xFF},
                                       {0xFF, 0x00, 0xFF},
                                       {0x00, 0xFF, 0xFF},
                                       {0xFF, 0xFF, 0xFF}}};
constexpr TPalette16 kTangoPalette = {{{0x2E, 0x34, 0x36},
                                       {0xCC, 0x00, 0x00},
                                       {0x4E, 0x9A, 0x06},
                                       {0xC4, 0xA0, 0x00},
                                       {0x34, 0x65, 0xA4},
                                       {0x75, 0x50, 0x7B},
                                       {0x06, 0x98, 0x9A},
                                       {0xD3, 0xD7, 0xCF},
                                       {0x55, 0x57, 0x53},
                                       {0xEF, 0x29, 0x29},
                                       {0x8A, 0xE2, 0x34},
                                       {0xFC, 0xE9, 0x4F},
                                       {0x72, 0x9F, 0xCF},
                                       {0xAD, 0x7F, 0xA8},
                                       {0x34, 0xE2, 0xE2},
                                       {0xEE, 0xEE, 0xEC}}};
// The PC palette must stay last: ReadableChoices takes the last entry as the one that gives an
// attribute's own contrast.
constexpr std::array<const TPalette16*, 3> kUsualThemes = {&kXtermPalette, &kTangoPalette, &kPcPalette};

// Undoes the sRGB gamma, since luminance has to be summed from linear light.
double Linear(std::uint8_t part) {
  const double c = part / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// WCAG's relative luminance and contrast ratio.
double Luminance(TRgb8 c) { return 0.2126 * Linear(c.R) + 0.7152 * Linear(c.G) + 0.0722 * Linear(c.B); }
// Takes luminances in either order; the result runs from 1 for equal ones to 21 for black and
// white.
double Contrast(double la, double lb) {
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

// The square of the distance is enough, as results are only compared with each other.
int Distance2(TRgb8 a, TRgb8 b) {
  const int r = a.R - b.R;
  const int g = a.G - b.G;
  const int bl = a.B - b.B;
  return r * r + g * g + bl * bl;
}

// 0 for a grey, larger the stronger the colour.
int Chroma(TRgb8 c) { return std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B}); }

// How far one colour looks from another: green counts most, as the eye
// weighs it, and a grey stays a grey (white is nearer dark grey than
// magenta, dark grey nearer light grey than brown).
long LookDistance(TRgb8 a, TRgb8 b) {
  const long r = a.R - b.R;
  const long g = a.G - b.G;
  const long bl = a.B - b.B;
  const long chroma = Chroma(a) - Chroma(b);
  return 3 * r * r + 6 * g * g + bl * bl + 10 * chroma * chroma;
}

// The readable choice of every attribute for 8 (bright backgrounds cannot
// be had) or 16 colours: the attribute's own colours when they pass;
// otherwise the passing pair whose background is nearest to its own, and
// of those the nearest foreground.
std::array<TColourChoice, 256> ReadableChoices(int colours) {
  // Luminances are worked out once, since the search below compares them for up to 256 pairs per
  // attribute.
  std::array<std::array<double, 16>, kUsualThemes.size()> lum{};
  for (std::size_t t = 0; t < kUsualThemes.size(); ++t)
    for (std::size_t c = 0; c < 16; ++c) lum[t][c] = Luminance((*kUsualThemes[t])[c]);
  const std::size_t pc = kUsualThemes.size() - 1;
  const int backgrounds = colours >= 16 ? 16 : 8;
  // A pair passes only if it is readable in all the themes; the small tolerance keeps rounding
  // from failing a pair that just meets the limit.
  auto passes = [&](int fg, int bg, double needed) {
    for (std::size_t t = 0; t < kUsualThemes.size(); ++t)
      if (Contrast(lum[t][static_cast<std::size_t>(fg)], lum[t][static_cast<std::size_t>(bg)]) <
          needed - 1e-9)
        return false;
    return true;
  };
  std::array<TColourChoice, 256> out{};
  for (int attr = 0; attr < 256; ++attr) {
    const int fg = CursesColourOfPc(attr & 15);
    const int bg = CursesColourOfPc(attr >> 4);
    // With 8 backgrounds a bright one falls back to its dark partner, 12 to 4, while bg keeps the
    // original for measuring.
    const int shownBg = bg % backgrounds;
    const double own = Contrast(lum[pc][static_cast<std::size_t>(fg)], lum[pc][static_cast<std::size_t>(bg)]);
    // No more contrast is asked than the PC itself gave, less a tenth, and never more than 3. Dark
    // grey on black has about 2.8 there, so about 2.5 is needed; kTangoPalette gives only about
    // 1.7, so another pair is sought. Equal colours need just 0.9, which any pair meets, so hidden
    // text stays hidden.
    const double needed = std::min(3.0, 0.9 * own);
    TColourChoice best{fg, shownBg};
    if (!passes(fg, shownBg, needed)) {
      // The background first: it colours a whole area.
      using TCost = std::pair<long, long>;
      // Pairs compare by their first member, the background's distance, and by the foreground's
      // only when that is equal.
      TCost bestCost;
      bool found = false;
      for (int f = 0; f < 16; ++f) {
        for (int b = 0; b < backgrounds; ++b) {
          if (!passes(f, b, needed)) continue;
          // Measured from the original colours in the PC palette, so a bright background lost to
          // the 8-colour limit still steers the choice.
          const TCost cost{
              LookDistance(kPcPalette[static_cast<std::size_t>(b)], kPcPalette[static_cast<std::size_t>(bg)]),
              LookDistance(kPcPalette[static_cast<std::size_t>(f)],
                           kPcPalette[static_cast<std::size_t>(fg)])};
          if (!found || cost < bestCost) {
            found = true;
            bestCost = cost;
            best = {f, b};
          }
        }
      }
    }
    out[static_cast<std::size_t>(attr)] = best;
  }
  return out;
}

}  // namespace

// Valid for 16 to 255 only; a lower number would index kLevels below 0. From 232 on it is a grey
// ramp, 8 to 238 in steps of 10. The rest is a 6 by 6 by 6 cube: 208 gives 192, hence levels 5, 2,
// 0 and the colour 255, 135, 0.
TRgb8 FixedColour(int colour) {
  if (colour >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (colour - 232));
    return {grey, grey, grey};
  }
  static constexpr std::uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = colour - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

// Colours 0 to 15 are left out because terminal themes redefine them. A tie keeps the lower
// number. The PC's light grey, 170 in each part, goes to 248, whose 168 is nearer than the cube's
// 175.
int NearestFixedColour(TRgb8 rgb) {
  int best = 16;
  for (int c = 17; c < 256; ++c)
    if (Distance2(FixedColour(c), rgb) < Distance2(FixedColour(best), rgb)) best = c;
  return best;
}

TColourChoice ColourChoiceOf(std::uint8_t attr, TColourModel model) {
  const int fg = CursesColourOfPc(attr & 15);
  const int bg = CursesColourOfPc(attr >> 4);
  switch (model) {
    case TColourModel::PcSixteen:
      return {fg, bg};
    case TColourModel::PcEight:
      // Drops the bright bit of the background; CellStyleOf takes it from the attribute again and
      // shows it as blink.
      return {fg, bg & 7};
    case TColourModel::Fixed256: {
      static const std::array<int, 16> kFixed = [] {
        std::array<int, 16> fixed{};
        for (std::size_t c = 0; c < 16; ++c) fixed[c] = NearestFixedColour(kPcPalette[c]);
        return fixed;
      }();
      return {kFixed[static_cast<std::size_t>(fg)], kFixed[static_cast<std::size_t>(bg)]};
    }
    case TColourModel::Sixteen: {
      // Sixteen and Eight need tables of their own, because the number of backgrounds changes
      // which pairs can be chosen. An 8-bit attr cannot index outside either.
      static const std::array<TColourChoice, 256> kChoices = ReadableChoices(16);
      return kChoices[attr];
    }
    case TColourModel::Eight: {
      static const std::array<TColourChoice, 256> kChoices = ReadableChoices(8);
      return kChoices[attr];
    }
    case TColourModel::Mono:
      break;
  }
  // Plain white on black for Mono; CellStyleOf handles that model itself and does not call here
  // for it.
  return {7, 0};
}
