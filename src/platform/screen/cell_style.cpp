#include "platform/screen/cell_style.h"

TCellStyle CellStyleOf(std::uint8_t attr, TColourModel model, bool hasDim) {
  const int fg = attr & 15;
  const int bg = attr >> 4;
  TCellStyle s;
  if (model != TColourModel::Mono) {
    const TColourChoice c = ColourChoiceOf(attr, model);
    s.Bg = c.Bg;
    if (model == TColourModel::Eight || model == TColourModel::PcEight) {
      s.Fg = c.Fg & 7;
      s.Bold = c.Fg >= 8;
      s.Blink = (bg & 8) != 0;
    } else {
      s.Fg = c.Fg;
    }
    return s;
  }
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
  return s;
}
