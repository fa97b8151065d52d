// The bytes that break a book into lines, and fast scans for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr char kCR = 13;
inline constexpr char kLF = 10;

// The first CR in [from, to), or null.
inline const char* FindCR(const char* from, const char* to) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, kCR, static_cast<std::size_t>(to - from)));
}

// The number of CR bytes in p[0..n).
std::int64_t CountBreaks(const char* p, std::size_t n);
