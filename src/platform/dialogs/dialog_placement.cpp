#include "dialog_placement.h"

#include <algorithm>

TRect KeepDialogOnDesktop(TRect bounds, TPoint minSize, TPoint areaSize) {
  // Too small a view or screen would leave the controls outside the frame;
  // the dialog keeps their extent and stays in the area instead.
  if (bounds.B.X - bounds.A.X < minSize.X) bounds.B.X = bounds.A.X + minSize.X;
  if (bounds.B.Y - bounds.A.Y < minSize.Y) bounds.B.Y = bounds.A.Y + minSize.Y;
  const int shiftX = std::max(0, bounds.B.X - areaSize.X);
  const int shiftY = std::max(0, bounds.B.Y - areaSize.Y);
  bounds.Move(-std::min(shiftX, bounds.A.X), -std::min(shiftY, bounds.A.Y));
  if (bounds.A.X < 0) bounds.Move(-bounds.A.X, 0);
  if (bounds.A.Y < 0) bounds.Move(0, -bounds.A.Y);
  return bounds;
}
