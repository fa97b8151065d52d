/*
 * Loads the PC palette into the terminal through port_ and later restores it, with taken_ pairing
 * the two.
 */
#include "platform/screen/pc_colours.h"

namespace {
constexpr short kLow = 333;   // 0x55 of 0xFF
constexpr short kHigh = 667;  // 0xAA
constexpr short kFull = 1000;
}  // namespace

const std::array<TRgb, 16> kPcColours = {{
    {0, 0, 0},
    {0, 0, kHigh},
    {0, kHigh, 0},
    {0, kHigh, kHigh},
    {kHigh, 0, 0},
    {kHigh, 0, kHigh},
    {kHigh, kLow, 0},  // brown: the PC halves the green of dark yellow
    {kHigh, kHigh, kHigh},
    {kLow, kLow, kLow},
    {kLow, kLow, kFull},
    {kLow, kFull, kLow},
    {kLow, kFull, kFull},
    {kFull, kLow, kLow},
    {kFull, kLow, kFull},
    {kFull, kFull, kLow},
    {kFull, kFull, kFull},
}};

// Swaps the red and blue bits, as curses counts red as 1 and the PC blue; bright 12 gives
// kOrder[4] + 8 = 9.
int CursesColourOfPc(int pc) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc & 7] + ((pc & 8) ? 8 : 0);
}

void TPcColours::Take() {
  if (taken_ || !port_.CanChangeAndRestore()) return;
  int count = port_.Colours();
  // Any other count leaves taken_ false, so GiveBack restores nothing; with 8, only the dark half
  // is set.
  if (count != 8 && count != 16) return;
  for (int pc = 0; pc < count; ++pc)
    port_.SetColour(CursesColourOfPc(pc), kPcColours[static_cast<std::size_t>(pc)]);
  taken_ = true;
}

void TPcColours::GiveBack() {
  if (!taken_) return;
  port_.RestoreColours();
  taken_ = false;
}
