// The Unicode of the high bytes of the other Russian code pages, and the CP866
// text each Unicode character is shown as. Used by the encoding module only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text/encoding.h"

namespace enc {

// What one character of a book shows as in CP866 cells: up to three bytes
// ("..." for …), or none for characters without a visible form.
struct TCp866Text {
  std::uint8_t Size = 0;
  std::array<char, 3> Bytes{};
};

// The CP866 text of a Unicode character (see DecodeToCp866 for the rules).
TCp866Text Cp866TextOf(char32_t c);
// The same for U+0000..U+07FF, the characters of one and two UTF-8 bytes,
// as a table for the decoder's fast path.
inline constexpr char32_t kTwoByteEnd = 0x800;
const std::array<TCp866Text, kTwoByteEnd>& TwoByteTexts();

// Unicode of bytes 128..255; 0 where the code page has no character.
extern const std::array<char32_t, 128> kCp1251High;
extern const std::array<char32_t, 128> kKoi8RHigh;

// What each byte of CP1251 or KOI8-R shows as.
const std::array<TCp866Text, 256>& ShownBytes(TEncoding e);

}  // namespace enc
