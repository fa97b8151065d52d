/*
 * Checks that a wanted dialog rectangle first grows to the size its controls need and is then
 * shifted, size kept, back into the area.
 */
#include "platform/dialogs/dialog_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogPlacement, GrowsToItsControlsAndStaysInTheArea) {
  struct TCase {
    const char* What;
    TRect Wanted;
    // Growth comes before the shift: the inverted case grows from (70, 20) to (100, 28), then
    // moves 20 left and 5 up.
    TRect Placed;
  };
  // Controls of 30 by 8 in an area of 80 by 23.
  const TCase cases[] = {
      {"room enough: as wanted", TRect(5, 2, 75, 20), TRect(5, 2, 75, 20)},
      {"exactly the controls", TRect(5, 2, 35, 10), TRect(5, 2, 35, 10)},
      {"too small: grows right and down", TRect(5, 2, 20, 6), TRect(5, 2, 35, 10)},
      {"empty: grows from its corner", TRect(10, 4, 10, 4), TRect(10, 4, 40, 12)},
      {"inverted: grows from its corner", TRect(70, 20, 60, 18), TRect(50, 15, 80, 23)},
      {"grown past the edge: moved back", TRect(60, 20, 70, 21), TRect(50, 15, 80, 23)},
      {"off the area: moved back", TRect(-3, -1, 40, 12), TRect(0, 0, 43, 13)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(KeepDialogOnDesktop(c.Wanted, {30, 8}, {80, 23}), c.Placed);
  }
}

TEST(DialogPlacement, AnAreaSmallerThanTheControlsClipsAtItsCorner) {
  // The size is not cut to the area: columns 20 to 29 and rows 5 to 7 hang outside.
  EXPECT_EQ(KeepDialogOnDesktop(TRect(3, 2, 10, 5), {30, 8}, {20, 5}), TRect(0, 0, 30, 8));
  // Only the width is too large here.
  EXPECT_EQ(KeepDialogOnDesktop(TRect(3, 0, 33, 4), {30, 4}, {20, 5}), TRect(0, 0, 30, 4));
}

}  // namespace
