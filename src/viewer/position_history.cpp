/*
 * Keeps the history as a shifting array, with the newest line in slot 0.
 */
#include "viewer/position_history.h"

#include <algorithm>

void TPositionHistory::Push(std::int32_t line) {
  // Copying from the back keeps overlapping slots from being overwritten unread.
  std::copy_backward(Slots.begin(), Slots.end() - 1, Slots.end());
  Slots[0] = line;
}

std::int32_t TPositionHistory::Pop() {
  const std::int32_t line = Slots[0];
  std::copy(Slots.begin() + 1, Slots.end(), Slots.begin());
  Slots[kSlots - 1] = -1;
  return line;
}

int TPositionHistory::Count() const {
  int n = 0;
  while (n < kSlots && Slots[static_cast<std::size_t>(n)] != -1) ++n;
  return n;
}
