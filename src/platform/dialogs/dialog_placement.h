// Where a dialog stands when the place meant for it is too small. Every
// dialog that sizes itself from a view or the screen goes through here, so
// that all of them behave alike on a small terminal. Rectangles are in the
// coordinates of the area that holds the dialog (usually the desktop).
#pragma once

#include "platform/screen/geometry.h"

// Keeps a dialog usable: it grows right and down to minSize (the extent of
// its controls) and moves back inside (0, 0, areaSize); an area smaller
// than minSize clips it, with its top-left corner at the area's.
TRect KeepDialogOnDesktop(TRect bounds, TPoint minSize, TPoint areaSize);
