// Text, number and word helpers. A text is a byte string in code page 866 of
// at most kMaxText bytes; positions in a text count from 1. No function keeps
// state between calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxText = 255;

// A set of byte values, passed by value.
class TCharSet {
 public:
  constexpr TCharSet() = default;
  // Every byte of `bytes` (NUL included when the view holds it).
  constexpr explicit TCharSet(std::string_view bytes) {
    for (char c : bytes) Add(static_cast<unsigned char>(c));
  }
  constexpr void Add(unsigned char b) { bits_[b >> 6] |= std::uint64_t{1} << (b & 63); }
  constexpr bool Has(unsigned char b) const { return (bits_[b >> 6] >> (b & 63)) & 1U; }
  constexpr bool Has(char c) const { return Has(static_cast<unsigned char>(c)); }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

// The first `max` bytes of `text`: fields with a maximum cut longer values.
inline std::string CutText(std::string_view text, std::size_t max = kMaxText) {
  return std::string(text.substr(0, max));
}

// Whole numbers in decimal or, after "$", in hexadecimal, with an optional
// sign and blanks around. On failure Value is the position of the first byte
// not accepted (1 for an empty text).
bool TextToLong(std::string_view text, std::int32_t& value);
// As TextToLong, keeping the low 16 bits as a signed number (70000 gives 4464).
bool TextToInt(std::string_view text, std::int16_t& value);
std::string LongToText(std::int32_t value);

// Text followed by Fill bytes up to Width; a longer text stays as it is.
std::string PadRightWith(std::string_view text, char fill, std::size_t width);
std::string PadRight(std::string_view text, std::size_t width);

// Removes the bytes 0..32 at both ends; bytes from 33 up always stay.
std::string TrimBlanks(std::string_view text);

// Words are maximal runs of bytes outside `delims`.
int CountWords(std::string_view text, TCharSet delims);
// Position of the first byte of word n (from 1), or 0 when there is no such word.
int WordStart(int n, std::string_view text, TCharSet delims);
std::string GetWord(int n, std::string_view text, TCharSet delims);

// Capitals of Latin a..z and of the Cyrillic lower-case letters; ё stays.
unsigned char UpperChar(unsigned char b);
std::string UpperText(std::string_view text);

enum class TCompareResult { Less = -1, Equal = 0, Greater = 1 };
// Byte order of code page 866, case-sensitive; a prefix comes first.
TCompareResult CompareTexts(std::string_view a, std::string_view b);
