/*
 * Builds the typed reads and writes on Read and Write, which hand the bytes to DoRead and DoWrite
 * of the derived stream and turn a short or failed transfer into the error state. Integers are put
 * together byte by byte, so the stored form does not depend on the machine's byte order. The
 * memory stream at the end does the same work on a string.
 */
#include "platform/stream/stream.h"

#include <cstring>

void TStream::Read(void* buf, std::size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t got = Ok() ? DoRead(p, n) : 0;
  if (got < n) {
    std::memset(p, 0, n);  // a value cut short reads as zero, not as a part of itself
    Error(stReadError);
  }
}

void TStream::Write(const void* buf, std::size_t n) {
  if (Ok() && n > 0 && !DoWrite(buf, n)) Error(stWriteError);
}

std::uint8_t TStream::ReadUInt8() {
  unsigned char b = 0;
  Read(&b, 1);
  return b;
}

std::uint16_t TStream::ReadUInt16() {
  unsigned char b[2];
  Read(b, 2);
  // The low byte comes first: 0x34, 0x12 gives 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t TStream::ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }

std::int32_t TStream::ReadInt32() {
  unsigned char b[4];
  Read(b, 4);
  // Each byte is widened to unsigned first, as a top byte of 0x80 or more would otherwise be
  // shifted into the sign of an int.
  std::uint32_t v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                    (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(v);
}

void TStream::WriteUInt8(std::uint8_t v) { Write(&v, 1); }

void TStream::WriteUInt16(std::uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
  Write(b, 2);
}

void TStream::WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }

void TStream::WriteInt32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  unsigned char b[4] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>((u >> 8) & 0xFF),
                        static_cast<unsigned char>((u >> 16) & 0xFF), static_cast<unsigned char>(u >> 24)};
  Write(b, 4);
}

void TStream::PutString(std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  WriteUInt8(static_cast<std::uint8_t>(text.size()));
  Write(text.data(), text.size());
}

std::string TStream::GetString() {
  std::size_t n = ReadUInt8();
  std::string text(n, '\0');
  Read(text.data(), n);
  // Read has filled a cut string with zeros; it becomes empty instead.
  if (!Ok()) text.clear();
  return text;
}

std::size_t TMemoryStream::DoRead(void* buf, std::size_t n) {
  // Position is public and may lie past the end, where the plain subtraction would wrap round.
  std::size_t left = Position < Data.size() ? Data.size() - Position : 0;
  std::size_t got = n < left ? n : left;
  if (got > 0) std::memcpy(buf, Data.data() + Position, got);
  Position += got;
  return got;
}

bool TMemoryStream::DoWrite(const void* buf, std::size_t n) {
  Data.append(static_cast<const char*>(buf), n);
  return true;
}
