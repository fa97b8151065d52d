// Names for the cases of parameterised tests, made from each case's printed
// description, so that a test's name says what it checks and stays the same
// from run to run (a struct printed as bytes would hold heap addresses).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace test_names {

// Letters and digits kept, Cyrillic letters spelt in Latin, any other
// character as uXXXX, every run of anything else one '_'.
inline std::string ParamName(std::string_view utf8) {
  static constexpr std::array<const char*, 32> kCyrillic = {
      "a", "b", "v", "g", "d", "e",  "zh", "z",  "i",  "y",    "k", "l", "m", "n", "o",  "p",
      "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "",  "e", "yu", "ya"};
  std::string name;
  bool gap = false;
  auto add = [&](std::string_view part) {
    if (part.empty()) return;
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += part;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      if (std::isalnum(byte) != 0) {
        add(std::string(1, static_cast<char>(byte)));
      } else {
        gap = true;
      }
      ++i;
      continue;
    }
    std::size_t length = (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 1;
    std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    const bool upper = code >= 0x410 && code < 0x430;
    if (code >= 0x410 && code < 0x450) {
      std::string latin = kCyrillic[(code - 0x410) % 32];
      if (upper && !latin.empty()) latin[0] = static_cast<char>(std::toupper(latin[0]));
      add(latin);
    } else if (code == 0x401 || code == 0x451) {
      add(code == 0x401 ? "Yo" : "yo");
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      std::string hex = "u";
      for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(code >> shift) & 15];
      gap = true;
      add(hex);
      gap = true;
    }
  }
  return name.empty() ? "empty" : name;
}

// For INSTANTIATE_TEST_SUITE_P: the name from the case's PrintTo.
struct PrintedName {
  template <class T>
  std::string operator()(const testing::TestParamInfo<T>& info) const {
    return ParamName(testing::PrintToString(info.param));
  }
};

}  // namespace test_names
