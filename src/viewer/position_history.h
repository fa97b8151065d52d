// The back history of a book view: the top lines it jumped away from, the
// most recent first, at most ten. Empty slots hold -1 and always follow the
// stored ones.
#pragma once

#include <array>
#include <cstdint>

class TPositionHistory {
 public:
  static constexpr int kSlots = 10;

  TPositionHistory() { Clear(); }

  void Clear() { Slots.fill(-1); }
  // The oldest position is lost when all slots are taken.
  void Push(std::int32_t line);
  // The most recent position; -1 when empty.
  std::int32_t Pop();
  bool Empty() const { return Slots[0] == -1; }
  // Stored positions, 0 to 10.
  int Count() const;

  std::array<std::int32_t, kSlots> Slots{};
};
