// Strict UTF-8 decoding of one character, for the encoding module: overlong
// forms, surrogates and code points past U+10FFFF are broken sequences.
#pragma once

#include <cstddef>
#include <cstdint>

namespace enc {

struct TUtf8Step {
  char32_t Code = 0;
  // Bytes taken: the character's, or for a broken sequence its longest valid
  // start (at least one byte), which is shown as one '?'.
  std::uint8_t Length = 1;
  bool Valid = false;
  // The data ended inside an otherwise valid sequence.
  bool Cut = false;
};

inline TUtf8Step NextUtf8(const unsigned char* p, std::size_t left) {
  TUtf8Step step;
  const unsigned b0 = p[0];
  if (b0 < 0x80) return {b0, 1, true, false};
  int extra = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return step;
  }
  char32_t c = b0 & (0x3FU >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (static_cast<std::size_t>(k) >= left) {
      step.Length = static_cast<std::uint8_t>(k);
      step.Cut = true;
      return step;
    }
    const unsigned b = p[k];
    if (b < low || b > high) {
      step.Length = static_cast<std::uint8_t>(k);
      return step;
    }
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (b & 0x3F);
  }
  return {c, static_cast<std::uint8_t>(extra + 1), true, false};
}

}  // namespace enc
