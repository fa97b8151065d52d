// How a PC attribute (high nibble background, low nibble foreground) shows
// on a terminal: in the colours ColourChoiceOf picks for it (on 8 colours
// a bright foreground as bold, a bright background as blink), or, without
// colours, as the PC's monochrome adapter shows it: inverse, underline,
// bold.
#pragma once

#include <cstdint>

#include "platform/screen/colour_choice.h"

struct TCellStyle {
  int Fg = -1;  // terminal colours; -1 without colours
  int Bg = -1;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool Underline = false;
  bool Dim = false;
  friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

// `hasDim`: whether the terminal can draw dim text.
TCellStyle CellStyleOf(std::uint8_t attr, TColourModel model, bool hasDim);
