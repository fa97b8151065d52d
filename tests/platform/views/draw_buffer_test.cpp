// The line of cells views draw into: it grows to what is written, drops
// what lies outside 0 to kMaxWidth - 1, and writes blanks for cells a view
// left unfilled.
#include "platform/views/draw_buffer.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(DrawBuffer, GrowsToWhatIsWrittenAndDropsCellsOutsideItsRange) {
  TDrawBuffer b;
  EXPECT_EQ(b.Width(), 0);
  b.MoveStr(1200, "ab", 0x1E);
  ASSERT_EQ(b.Width(), 1202);
  EXPECT_EQ(b.Cells()[1201].Ch, 'b');
  EXPECT_EQ(b.Cells()[1201].Attr, 0x1E);
  EXPECT_EQ(b.Cells()[0], TCell{}) << "cells not written are blanks in the default colour";

  // Negative indents and counts far past any terminal write nothing there.
  b.MoveChar(-5, 'x', 0x07, 6);
  EXPECT_EQ(b.Cells()[0].Ch, 'x');
  b.MoveChar(10, 'y', 0x07, INT_MAX);
  EXPECT_EQ(b.Width(), TDrawBuffer::kMaxWidth);
  EXPECT_EQ(b.Cells()[TDrawBuffer::kMaxWidth - 1].Ch, 'y');
  b.PutChar(TDrawBuffer::kMaxWidth, 'z');
  b.MoveCStr(TDrawBuffer::kMaxWidth - 1, "~q~r", 0x1F70);
  EXPECT_EQ(b.Width(), TDrawBuffer::kMaxWidth);
  EXPECT_EQ(b.Cells()[TDrawBuffer::kMaxWidth - 1].Ch, 'q');
}

}  // namespace
