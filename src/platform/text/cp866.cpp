/*
 * Converts text between UTF-8 and CP866 at run time. FromUtf8 decodes one character at a time and
 * finds its byte in a sorted reverse table; FromUtf8Readable tries BaseLetters first and leaves
 * the rest to FromUtf8. ToUtf8 goes the other way through AppendUtf8. The two directions are not
 * exact inverses: "→" becomes byte 26, which ToUtf8 writes as the control character U+001A.
 */
#include "platform/text/cp866.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace cp866 {

// The lead byte tells the length and each later byte carries six bits: U+0410 gives D0 90.
// Surrogates and values above U+10FFFF are not checked for, so the caller must not pass them.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {
// Reverse table for the 128 high bytes, built once; FromUnicode's linear scan
// is fine at compile time but not for file names and help sources.
struct Reverse {
  std::array<std::pair<char32_t, unsigned char>, 128 + 32> entries{};
  Reverse() {
    std::size_t n = 0;
    for (int i = 0; i < 128; ++i)
      entries[n++] = {kHigh[static_cast<std::size_t>(i)], static_cast<unsigned char>(128 + i)};
    for (int i = 0; i < 32; ++i)
      entries[n++] = {kControlGlyphs[static_cast<std::size_t>(i)], static_cast<unsigned char>(i)};
    // Pairs sort by code point first, which the binary search in Find depends on.
    std::sort(entries.begin(), entries.end());
  }
  int Find(char32_t c) const {
    // Paired with byte 0, the lowest there is, the search lands on the entry of `c` itself if
    // there is one. The result is an int so that -1 stays distinct from byte 255.
    auto it =
        std::lower_bound(entries.begin(), entries.end(), std::make_pair(c, static_cast<unsigned char>(0)));
    return it != entries.end() && it->first == c ? it->second : -1;
  }
};
}  // namespace

namespace {
// U+00C0..U+017F: Latin-1 Supplement letters and Latin Extended-A.
constexpr char32_t kBaseFirst = 0xC0;
constexpr std::string_view kBase[] = {
    "A", "A", "A",  "A",  "A", "A", "AE", "C",  "E",  "E", "E", "E", "I",  "I",  "I", "I", "D", "N",
    "O", "O", "O",  "O",  "O", "",  "O",  "U",  "U",  "U", "U", "Y", "TH", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i",  "i", "i", "i", "d",  "n",  "o", "o", "o", "o",
    "o", "",  "o",  "u",  "u", "u", "u",  "y",  "th", "y", "A", "a", "A",  "a",  "A", "a", "C", "c",
    "C", "c", "C",  "c",  "C", "c", "D",  "d",  "D",  "d", "E", "e", "E",  "e",  "E", "e", "E", "e",
    "E", "e", "G",  "g",  "G", "g", "G",  "g",  "G",  "g", "H", "h", "H",  "h",  "I", "i", "I", "i",
    "I", "i", "I",  "i",  "I", "i", "IJ", "ij", "J",  "j", "K", "k", "k",  "L",  "l", "L", "l", "L",
    "l", "L", "l",  "L",  "l", "N", "n",  "N",  "n",  "N", "n", "n", "N",  "n",  "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R",  "r",  "R",  "r", "S", "s", "S",  "s",  "S", "s", "S", "s",
    "T", "t", "T",  "t",  "T", "t", "U",  "u",  "U",  "u", "U", "u", "U",  "u",  "U", "u", "U", "u",
    "W", "w", "Y",  "y",  "Y", "Z", "z",  "Z",  "z",  "Z", "z", "s",
};
}  // namespace

std::string_view BaseLetters(char32_t c) {
  // The table is indexed from U+00C0, so é (U+00E9) is entry 41, "e". The entries for × and ÷ are
  // empty, which callers take as no base letter, just as for a character out of range.
  if (c >= kBaseFirst && c < kBaseFirst + std::size(kBase)) return kBase[c - kBaseFirst];
  // Romanian comma-below letters.
  switch (c) {
    case 0x0218:
      return "S";
    case 0x0219:
      return "s";
    case 0x021A:
      return "T";
    case 0x021B:
      return "t";
    default:
      return {};
  }
}

std::string FromUtf8Readable(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t from = i;
    const char32_t c = DecodeUtf8(utf8, i);
    const std::string_view base = BaseLetters(c);
    // Only the bytes just decoded are passed on, so a broken sequence gives a single '?' and the
    // text after it is unaffected.
    out += base.empty() ? FromUtf8(utf8.substr(from, i - from)) : std::string(base);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, char replacement) {
  static const Reverse reverse;
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = DecodeUtf8(utf8, i);
    if (c < 128) {
      out += static_cast<char>(c);
    } else if (c == kDeleteGlyph) {
      out += '\x7f';
    } else {
      // Glyphs of control bytes come back as those bytes with no exception for tab or line feed:
      // U+25CB gives 9, where Compute in code_pages.cpp gives '?'.
      int b = reverse.Find(c);
      // The blank glyph of byte 0 is U+0020 and never reaches here.
      out += b > 0 ? static_cast<char>(b) : replacement;
    }
  }
  return out;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  // Two bytes fit a Russian letter; box drawing takes three, and then the string grows by itself.
  out.reserve(text.size() * 2);
  for (char ch : text) AppendUtf8(out, ToUnicode(static_cast<std::uint8_t>(ch)));
  return out;
}

}  // namespace cp866
