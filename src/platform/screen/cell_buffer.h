// The screen as the PC text buffer has it: a grid of cells, each a CP866
// byte and a PC attribute (high nibble background, low nibble foreground).
// Coordinates are screen coordinates, (0, 0) at the top left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/geometry.h"

struct TCell {
  std::uint8_t Ch = ' ';
  std::uint8_t Attr = 0x07;
  friend bool operator==(const TCell&, const TCell&) = default;
};

class TCellBuffer {
 public:
  TCellBuffer() = default;
  TCellBuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  TCell& At(int x, int y) { return cells_[Index(x, y)]; }
  const TCell& At(int x, int y) const { return cells_[Index(x, y)]; }
  // Writes cells at (x, y), clipped to the buffer.
  void Put(int x, int y, const TCell* cells, int count);
  void Fill(const TCell& cell);

  // Row y as CP866 text, and as UTF-8 with the screen's glyphs (for tests).
  std::string RowText(int y) const;
  std::string RowUtf8(int y) const;
  // Attributes of row y as two hex digits per cell, for colour assertions.
  std::string RowAttrs(int y) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int height_ = 0;
  std::vector<TCell> cells_;
};
