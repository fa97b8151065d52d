/*
 * Keeps the screen's cells in one row-by-row array, which drawing code writes through Put and
 * Fill, and tests read back as strings.
 */
#include "platform/screen/cell_buffer.h"

#include <algorithm>

#include "platform/text/cp866.h"

// The old contents are lost: all cells become default ones, and a negative size counts as 0.
void TCellBuffer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), TCell{});
}

// With x = -2 the first two cells are dropped and cells[2] lands in column 0.
void TCellBuffer::Put(int x, int y, const TCell* cells, int count) {
  if (y < 0 || y >= height_) return;
  for (int i = 0; i < count; ++i)
    if (x + i >= 0 && x + i < width_) At(x + i, y) = cells[i];
}

void TCellBuffer::Fill(const TCell& cell) { std::fill(cells_.begin(), cells_.end(), cell); }

std::string TCellBuffer::RowText(int y) const {
  std::string s;
  for (int x = 0; x < width_; ++x) s += static_cast<char>(At(x, y).Ch);
  return s;
}

std::string TCellBuffer::RowUtf8(int y) const {
  std::string s;
  for (int x = 0; x < width_; ++x) cp866::AppendUtf8(s, cp866::GlyphOf(At(x, y).Ch));
  return s;
}

// Attribute 1Fh gives "1F", so column x starts at 2 * x.
std::string TCellBuffer::RowAttrs(int y) const {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (int x = 0; x < width_; ++x) {
    s += hex[At(x, y).Attr >> 4];
    s += hex[At(x, y).Attr & 15];
  }
  return s;
}
