// A line of cells that a view fills and then writes with WriteLine. Indents
// are in view-local columns.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/cell_buffer.h"

class TDrawBuffer {
 public:
  static constexpr int kMaxWidth = 1024;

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

  const TCell* Cells() const { return data_; }
  TCell* Cells() { return data_; }

 private:
  TCell data_[kMaxWidth];
};

// Length of a text without its tildes.
int CStrLen(std::string_view s);
