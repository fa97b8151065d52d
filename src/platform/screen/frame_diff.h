// What a terminal shows, as last written, and which cells of a new frame
// differ from it. Both terminals use it, so their counts of written and
// skipped cells agree. Screen coordinates.
#pragma once

#include "platform/screen/cell_buffer.h"
#include "platform/screen/terminal.h"

class TFrameDiff {
 public:
  // Forgets what is shown: the next Apply writes every cell.
  void Reset() { valid_ = false; }

  // Calls write(x, y, cell) for every cell of `next` within width by height
  // that the terminal does not already show, in row order, and remembers
  // the result as shown.
  template <class F>
  TFlushCounts Apply(const TCellBuffer& next, int width, int height, F&& write) {
    TFlushCounts counts;
    int w = width < next.Width() ? width : next.Width();
    int h = height < next.Height() ? height : next.Height();
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (!valid_ || shown_.Width() != width || shown_.Height() != height) {
      shown_.Resize(width, height);
      valid_ = false;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TCell& c = next.At(x, y);
        TCell& s = shown_.At(x, y);
        if (valid_ && s == c) {
          ++counts.Skipped;
          continue;
        }
        s = c;
        write(x, y, c);
        ++counts.Written;
      }
    valid_ = true;
    return counts;
  }

  const TCellBuffer& Shown() const { return shown_; }

 private:
  TCellBuffer shown_;
  bool valid_ = false;
};
