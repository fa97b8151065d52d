// The bytes that break a book into lines, and fast scans for them. A DOS
// book breaks at CR (an LF right after it belongs to the break); a Unix
// text, one with no CR at all, breaks at LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char kCR = 13;
inline constexpr char kLF = 10;
inline constexpr char kTab = 9;

// The first `byte` in [from, to), or null.
inline const char* FindByte(const char* from, const char* to, char byte) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}
inline const char* FindCR(const char* from, const char* to) { return FindByte(from, to, kCR); }

// The number of `byte` bytes in p[0..n).
std::int64_t CountBreaks(const char* p, std::size_t n, char byte = kCR);
