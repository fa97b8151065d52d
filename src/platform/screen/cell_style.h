// How a PC attribute (high nibble background, low nibble foreground) shows
// on a terminal of 16 colours, of 8 (bright foreground as bold, bright
// background as blink) or of none (what the PC's monochrome adapter shows:
// inverse, underline, bold). The colour pair is numbered so that the PC's
// light grey on black is pair 0, the pair curses erases with.
#pragma once

#include <cstdint>

struct TCellStyle {
  int Pair = 0;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool Underline = false;
  bool Dim = false;
  friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

// `hasDim`: whether the terminal can draw dim text.
TCellStyle CellStyleOf(std::uint8_t attr, int colours, bool hasDim);
