/*
 * Keeps two parallel arrays in step as a stack whose top is index 0.
 */
#include "viewer/position_history.h"

#include <algorithm>

void TPositionHistory::Push(std::int32_t line, std::int32_t offset) {
  // Copying from the back keeps the overlapping shift from overwriting slots not yet moved.
  std::copy_backward(Slots.begin(), Slots.end() - 1, Slots.end());
  std::copy_backward(Offsets.begin(), Offsets.end() - 1, Offsets.end());
  Slots[0] = line;
  Offsets[0] = line >= 0 ? std::max(offset, 0) : 0;
}

TPositionHistory::TPlace TPositionHistory::PopPlace() {
  const TPlace place{Slots[0], Offsets[0]};
  std::copy(Slots.begin() + 1, Slots.end(), Slots.begin());
  std::copy(Offsets.begin() + 1, Offsets.end(), Offsets.begin());
  // Count stops at the first -1, so the freed last slot must hold it.
  Slots[kSlots - 1] = -1;
  Offsets[kSlots - 1] = 0;
  return place;
}

int TPositionHistory::Count() const {
  int n = 0;
  while (n < kSlots && Slots[static_cast<std::size_t>(n)] != -1) ++n;
  return n;
}
