/*
 * Fills a line of cells that grows on demand. Single-cell writes go through At, which lengthens
 * the line as needed and gives nullptr for columns out of range, so text crossing either edge
 * loses just those cells. MoveChar clips its whole range at once instead.
 */
#include "platform/views/draw_buffer.h"

#include <algorithm>

void TDrawBuffer::Extend(int width) {
  width = std::min(width, kMaxWidth);
  if (width > Width()) data_.resize(static_cast<std::size_t>(width));
}

TCell* TDrawBuffer::At(int i) {
  if (i < 0 || i >= kMaxWidth) return nullptr;
  Extend(i + 1);
  // The pointer holds only until the line grows again, since resizing can move the cells.
  return &data_[static_cast<std::size_t>(i)];
}

void TDrawBuffer::MoveChar(int indent, std::uint8_t c, std::uint8_t attr, int count) {
  if (count <= 0) return;
  // The sum is taken in 64 bits because it could overflow an int. Indent -2 with count 5 gives end
  // 3 and fills columns 0 to 2.
  const int end = static_cast<int>(std::min<long long>(static_cast<long long>(indent) + count, kMaxWidth));
  Extend(end);
  for (int i = std::max(indent, 0); i < end; ++i) {
    if (c != 0) data_[static_cast<std::size_t>(i)].Ch = c;
    if (attr != 0) data_[static_cast<std::size_t>(i)].Attr = attr;
  }
}

void TDrawBuffer::MoveStr(int indent, std::string_view s, std::uint8_t attr) {
  int i = indent;
  for (char ch : s) {
    if (TCell* cell = At(i)) {
      cell->Ch = static_cast<std::uint8_t>(ch);
      if (attr != 0) cell->Attr = attr;
    }
    ++i;
  }
}

int TDrawBuffer::MoveCStr(int indent, std::string_view s, std::uint16_t attrs) {
  bool high = false;
  int i = indent;
  for (char ch : s) {
    if (ch == '~') {
      high = !high;
      continue;
    }
    if (TCell* cell = At(i)) {
      cell->Ch = static_cast<std::uint8_t>(ch);
      cell->Attr = static_cast<std::uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
    }
    ++i;
  }
  // Dropped cells count too: "A~B~C" gives 3 even where the line is clipped.
  return i - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TCell* cells, int count) {
  for (int k = 0; k < count; ++k)
    if (TCell* cell = At(indent + k)) *cell = cells[k];
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (TCell* cell = At(indent)) cell->Attr = attr;
}

void TDrawBuffer::PutChar(int indent, std::uint8_t c) {
  if (TCell* cell = At(indent)) cell->Ch = c;
}

int CStrLen(std::string_view s) {
  int n = 0;
  for (char ch : s)
    if (ch != '~') ++n;
  return n;
}
