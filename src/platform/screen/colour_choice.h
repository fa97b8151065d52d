// Which of the terminal's colours show a PC attribute. Where the terminal
// took the PC palette its first colours are the PC's own. Where it could
// not but has 256 colours, the PC colours are drawn as the nearest of the
// fixed colours 16..255, which no theme changes. On 8 or 16 colours of an
// unknown theme each attribute gets the colours nearest to the PC's that
// stay readable under the usual defaults (xterm's, Tango's and the PC's):
// at least 3:1, or 90 % of the PC's own contrast where that is lower.
#pragma once

#include <array>
#include <cstdint>

enum class TColourModel {
  Mono,       // no colours
  PcEight,    // 8 colours set to the PC's; bright foreground as bold
  PcSixteen,  // 16 colours set to the PC's
  Eight,      // the terminal's own 8; bright foreground as bold
  Sixteen,    // the terminal's own 16
  Fixed256,   // 256 colours: the fixed ones nearest to the PC's
};

// Colours as the screen shows them, 0..255 a part.
struct TRgb8 {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const TRgb8&, const TRgb8&) = default;
};

// Terminal colours (curses numbers) for an attribute. On 8 colours Fg may
// be 8..15: the colour Fg - 8 drawn bold, which terminals show bright.
struct TColourChoice {
  int Fg = 7;
  int Bg = 0;
  friend bool operator==(const TColourChoice&, const TColourChoice&) = default;
};

TColourChoice ColourChoiceOf(std::uint8_t attr, TColourModel model);

// The nearest fixed colour (16..255) of the 256-colour palette.
int NearestFixedColour(TRgb8 rgb);
// What a fixed colour (16..255) of the 256-colour palette is.
TRgb8 FixedColour(int colour);
