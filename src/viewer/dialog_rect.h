// Where the book view's dialogs stand: the view's own extent shrunk on
// every side, taken as desktop coordinates.
#pragma once

#include "platform/dialogs/dialog_placement.h"
#include "platform/screen/geometry.h"

// The extent (0, 0, viewSize) shrunk by dx columns and dy rows a side. A
// view too small for the controls (a tiny terminal) gets a rectangle of at
// least minSize, placed by the rule every dialog follows, so that every
// control stays inside its dialog; the desktop then clips what does not fit.
inline TRect ShrunkViewRect(TPoint viewSize, int dx, int dy, TPoint minSize) {
  return KeepDialogOnDesktop(TRect(dx, dy, viewSize.X - dx, viewSize.Y - dy), minSize, viewSize);
}
