// Code page 866: the program's one character set. Texts are byte strings in
// CP866; Unicode appears only at the edges (terminal, names on disk, help
// compiler). Russian literals are written in UTF-8 and turned into CP866 at
// compile time with the _866 suffix: "Внимание"_866 is a std::string_view of
// static storage, usable in constant expressions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp866 {

// Unicode of bytes 128..255.
inline constexpr std::array<char32_t, 128> kHigh = {
    0x410,  0x411,  0x412,  0x413,  0x414,  0x415,  0x416,  0x417,  0x418,  0x419,  0x41a,  0x41b,  0x41c,
    0x41d,  0x41e,  0x41f,  0x420,  0x421,  0x422,  0x423,  0x424,  0x425,  0x426,  0x427,  0x428,  0x429,
    0x42a,  0x42b,  0x42c,  0x42d,  0x42e,  0x42f,  0x430,  0x431,  0x432,  0x433,  0x434,  0x435,  0x436,
    0x437,  0x438,  0x439,  0x43a,  0x43b,  0x43c,  0x43d,  0x43e,  0x43f,  0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510, 0x2514,
    0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b, 0x256a, 0x2518, 0x250c,
    0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x440,  0x441,  0x442,  0x443,  0x444,  0x445,  0x446,  0x447,
    0x448,  0x449,  0x44a,  0x44b,  0x44c,  0x44d,  0x44e,  0x44f,  0x401,  0x451,  0x404,  0x454,  0x407,
    0x457,  0x40e,  0x45e,  0xb0,   0x2219, 0xb7,   0x221a, 0x2116, 0xa4,   0x25a0, 0xa0};

// What the PC screen shows for the control bytes 0..31 (byte 0 as a blank).
inline constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x20,   0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25d8, 0x25cb, 0x25d9,
    0x2642, 0x2640, 0x266a, 0x266b, 0x263c, 0x25ba, 0x25c4, 0x2195, 0x203c, 0xb6,   0xa7,
    0x25ac, 0x21a8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc};
inline constexpr char32_t kDeleteGlyph = 0x2302;  // byte 127, ⌂

// The capital of a Latin or Russian lower-case letter (a-z, а-п, р-я);
// every other byte, ё included, unchanged. Names fold ё as well; the
// search and the text helpers do not.
constexpr std::uint8_t UpperLetter(std::uint8_t b) {
  if ((b >= 'a' && b <= 'z') || (b >= 0xA0 && b <= 0xAF)) return static_cast<std::uint8_t>(b - 32);
  if (b >= 0xE0 && b <= 0xEF) return static_cast<std::uint8_t>(b - 80);
  return b;
}

// Unicode of a byte as text: control bytes are the characters themselves.
constexpr char32_t ToUnicode(std::uint8_t b) { return b < 128 ? b : kHigh[b - 128]; }

// Unicode of a byte as the screen shows it: control bytes as PC glyphs.
constexpr char32_t GlyphOf(std::uint8_t b) {
  if (b < 32) return kControlGlyphs[b];
  if (b == 127) return kDeleteGlyph;
  return ToUnicode(b);
}

// The CP866 byte of a code point, or -1 when CP866 has none. The PC glyphs of
// the control bytes map back to those bytes, so "→" gives byte 26.
constexpr int FromUnicode(char32_t c) {
  if (c < 128) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (kHigh[static_cast<std::size_t>(i)] == c) return 128 + i;
  for (int i = 1; i < 32; ++i)
    if (kControlGlyphs[static_cast<std::size_t>(i)] == c) return i;
  if (c == kDeleteGlyph) return 127;
  return -1;
}

// The byte of one character, for constants: cp866::Byte(U'╔'). A character
// CP866 lacks stops compilation when used in a constant expression.
constexpr std::uint8_t Byte(char32_t c) {
  int b = FromUnicode(c);
  if (b < 0) throw "character outside code page 866";
  return static_cast<std::uint8_t>(b);
}

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid bytes give U+FFFD.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b >= 0xF8) return 0xFFFD;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFD;
    auto n = static_cast<unsigned char>(s[i]);
    if ((n & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (n & 0x3F);
    ++i;
  }
  return c;
}

// The base letters of a Latin letter with an accent, which CP866 lacks
// (é → e, ß → ss, Ł → L, İ → I: Western, Polish, Czech, Turkish and the
// other letters of Latin-1 and Latin Extended-A); empty for any other
// character.
std::string_view BaseLetters(char32_t c);

// Runtime conversions at the edges. Unknown characters become `replacement`.
std::string FromUtf8(std::string_view utf8, char replacement = '?');
// The same for a text the reader reads (a file name shown): Latin letters
// with accents become their base letters, other unknown characters '?'.
std::string FromUtf8Readable(std::string_view utf8);
std::string ToUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);

namespace detail {
template <std::size_t N>
struct Converted {
  char bytes[N]{};
  std::size_t size = 0;
};

template <char... Cs>
consteval auto Convert() {
  constexpr char in[] = {Cs..., 0};
  Converted<sizeof...(Cs) + 1> out;
  std::string_view s(in, sizeof...(Cs));
  std::size_t i = 0;
  while (i < s.size()) {
    int b = FromUnicode(DecodeUtf8(s, i));
    if (b < 0) throw "character outside code page 866";  // stops compilation
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

template <char... Cs>
struct Storage {
  static constexpr auto value = Convert<Cs...>();
};
}  // namespace detail
}  // namespace cp866

// The characters arrive as a template pack (a GNU extension that g++ and
// clang both have): clang 14 crashes printing literals passed as a
// class-type template argument, which the standard form would need.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... Cs>
constexpr std::string_view operator""_866() {
  return {cp866::detail::Storage<Cs...>::value.bytes, cp866::detail::Storage<Cs...>::value.size};
}
#pragma GCC diagnostic pop
