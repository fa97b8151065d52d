// A line of cells that a view fills and then writes with WriteLine. Indents
// are in view-local columns. The line grows with what is written into it,
// so a view as wide as any terminal draws whole.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen/cell_buffer.h"

class TDrawBuffer {
 public:
  // A terminal reports its width in 16 bits; cells past it are dropped, so a
  // wrong count cannot make the line take all memory.
  static constexpr int kMaxWidth = 65535;

  // count copies of c; c = 0 changes only the attributes, attr = 0 only the characters.
  void MoveChar(int indent, std::uint8_t c, std::uint8_t attr, int count);
  // The bytes of s, unchanged (tildes and control bytes are glyphs); attr 0 keeps attributes.
  void MoveStr(int indent, std::string_view s, std::uint8_t attr);
  // The tilde rule: text between a pair of tildes in the high byte of attrs,
  // the rest in the low byte; the tildes take no cell. Gives cells written.
  int MoveCStr(int indent, std::string_view s, std::uint16_t attrs);
  void MoveBuf(int indent, const TCell* cells, int count);
  void PutAttribute(int indent, std::uint8_t attr);
  void PutChar(int indent, std::uint8_t c);

  // Makes the line at least width cells long (at most kMaxWidth); new cells
  // are blanks in the default colour.
  void Extend(int width);
  // Cells 0 to Width() - 1.
  int Width() const { return static_cast<int>(data_.size()); }
  const TCell* Cells() const { return data_.data(); }
  TCell* Cells() { return data_.data(); }

 private:
  // The cell at column i, growing the line to reach it; nullptr outside
  // 0 to kMaxWidth - 1.
  TCell* At(int i);

  std::vector<TCell> data_;
};

// Length of a text without its tildes.
int CStrLen(std::string_view s);
