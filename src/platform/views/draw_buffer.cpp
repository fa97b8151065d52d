#include "platform/views/draw_buffer.h"

void TDrawBuffer::MoveChar(int indent, std::uint8_t c, std::uint8_t attr, int count) {
  for (int i = indent; i < indent + count && i < kMaxWidth; ++i) {
    if (i < 0) continue;
    if (c != 0) data_[i].Ch = c;
    if (attr != 0) data_[i].Attr = attr;
  }
}

void TDrawBuffer::MoveStr(int indent, std::string_view s, std::uint8_t attr) {
  int i = indent;
  for (char ch : s) {
    if (i >= kMaxWidth) break;
    if (i >= 0) {
      data_[i].Ch = static_cast<std::uint8_t>(ch);
      if (attr != 0) data_[i].Attr = attr;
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
    if (i >= kMaxWidth) break;
    if (i >= 0) {
      data_[i].Ch = static_cast<std::uint8_t>(ch);
      data_[i].Attr = static_cast<std::uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
    }
    ++i;
  }
  return i - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TCell* cells, int count) {
  for (int k = 0; k < count; ++k)
    if (indent + k >= 0 && indent + k < kMaxWidth) data_[indent + k] = cells[k];
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
  if (indent >= 0 && indent < kMaxWidth) data_[indent].Attr = attr;
}

void TDrawBuffer::PutChar(int indent, std::uint8_t c) {
  if (indent >= 0 && indent < kMaxWidth) data_[indent].Ch = c;
}

int CStrLen(std::string_view s) {
  int n = 0;
  for (char ch : s)
    if (ch != '~') ++n;
  return n;
}
