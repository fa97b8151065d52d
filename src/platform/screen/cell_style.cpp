#include "platform/screen/cell_style.h"

TCellStyle CellStyleOf(std::uint8_t attr, int colours, bool hasDim) {
  const int fg = attr & 15;
  const int bg = attr >> 4;
  TCellStyle s;
  switch (colours) {
    case 16:
      s.Pair = attr ^ 7;
      break;
    case 8:
      s.Pair = (((bg & 7) << 3) | (fg & 7)) ^ 7;
      s.Bold = (fg & 8) != 0;
      s.Blink = (bg & 8) != 0;
      break;
    default:
      if ((bg & 7) != 0 && (fg & 7) == 0)
        s.Reverse = true;
      else if ((fg & 7) == 1 && (bg & 7) == 0)
        s.Underline = true;
      // Dark grey on black is what lies under a shadow: bold would read as
      // emphasis there, so it is dim, or plain without dim.
      if (fg == 8 && (bg & 7) == 0)
        s.Dim = hasDim;
      else
        s.Bold = (fg & 8) != 0;
      s.Blink = (bg & 8) != 0;
      break;
  }
  return s;
}
