// The back history of a book view: the places it jumped away from, the most
// recent first, at most ten. A place is a top line and, in a wrapped view,
// the character of that line at which the top row started. Empty slots hold
// line -1 and always follow the stored ones.
#pragma once

#include <array>
#include <cstdint>

class TPositionHistory {
 public:
  static constexpr int kSlots = 10;

  struct TPlace {
    std::int32_t Line = -1;
    std::int32_t Offset = 0;  // characters of the line before the top row
  };

  TPositionHistory() { Clear(); }

  void Clear() {
    Slots.fill(-1);
    Offsets.fill(0);
  }
  // The oldest position is lost when all slots are taken.
  void Push(std::int32_t line, std::int32_t offset = 0);
  // The most recent position; line -1 when empty.
  TPlace PopPlace();
  std::int32_t Pop() { return PopPlace().Line; }
  bool Empty() const { return Slots[0] == -1; }
  // Stored positions, 0 to 10.
  int Count() const;

  std::array<std::int32_t, kSlots> Slots{};
  std::array<std::int32_t, kSlots> Offsets{};
};
