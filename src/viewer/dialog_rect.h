// Where the book view's dialogs stand: the view's own extent shrunk on
// every side, taken as desktop coordinates.
#pragma once

#include <algorithm>

#include "platform/screen/geometry.h"

// The extent (0, 0, viewSize) shrunk by dx columns and dy rows a side. A
// view too small for the controls (a tiny terminal) gets a rectangle of at
// least minSize, centred on the view, so that every control stays inside
// its dialog; the desktop then clips what does not fit.
inline TRect ShrunkViewRect(TPoint viewSize, int dx, int dy, TPoint minSize) {
  TRect r(dx, dy, viewSize.X - dx, viewSize.Y - dy);
  if (r.Width() < minSize.X) {
    r.A.X = std::max(0, (viewSize.X - minSize.X) / 2);
    r.B.X = r.A.X + minSize.X;
  }
  if (r.Height() < minSize.Y) {
    r.A.Y = std::max(0, (viewSize.Y - minSize.Y) / 2);
    r.B.Y = r.A.Y + minSize.Y;
  }
  return r;
}
