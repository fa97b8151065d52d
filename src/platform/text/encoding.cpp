/*
 * Converts lines of text between a book's own encoding and CP866, and turns a whole UTF-16 text
 * into UTF-8. DecodeToCp866 picks a path by encoding: a plain copy, one table lookup per byte, or
 * a UTF-8 walk that UTF-16 books share because they have already been through Utf16ToUtf8. The
 * decoders append to the caller's string and can record the source index of each output byte.
 * EncodeFromCp866 goes the other way a character at a time and gives up on the first one it cannot
 * express.
 */
#include "platform/text/encoding.h"

#include <array>
#include <cstring>

#include "platform/text/code_pages.h"
#include "platform/text/cp866.h"
#include "platform/text/utf8_step.h"

namespace enc {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Any value but Koi8R gets the CP1251 table, so callers must deal with CP866 and the UTF-8
// encodings first, as EncodeChar and EncodeFromCp866 do between them.
const std::array<char32_t, 128>& HighOf(TEncoding e) {
  return e == TEncoding::Koi8R ? kKoi8RHigh : kCp1251High;
}

void AppendStarts(std::vector<std::uint32_t>* starts, std::size_t from, std::size_t to) {
  if (starts == nullptr) return;
  for (std::size_t i = from; i < to; ++i) starts->push_back(static_cast<std::uint32_t>(i));
}

// Й, ё and Ё written decomposed (и or е followed by a combining breve or
// diaeresis, as some systems store them) show as the letters CP866 has;
// other combining marks show as nothing.
void Compose(char& letter, char32_t mark) {
  struct TPair {
    char32_t Mark;
    std::uint8_t Base;
    std::uint8_t Composed;
  };
  static constexpr TPair kPairs[] = {
      {0x0306, cp866::Byte(U'и'), cp866::Byte(U'й')},
      {0x0306, cp866::Byte(U'И'), cp866::Byte(U'Й')},
      {0x0308, cp866::Byte(U'е'), cp866::Byte(U'ё')},
      {0x0308, cp866::Byte(U'Е'), cp866::Byte(U'Ё')},
  };
  for (const TPair& pair : kPairs)
    if (pair.Mark == mark && pair.Base == static_cast<std::uint8_t>(letter))
      letter = static_cast<char>(pair.Composed);
}

// The decoder writes into room made for the longest result, three cells per
// byte ("..." for the three bytes of …, "(c)" for the two of ©).
constexpr std::size_t kMostCellsPerByte = 3;

void DecodeUtf8(std::string_view bytes, std::string& out, std::vector<std::uint32_t>* starts) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t before = out.size();
  // The cells are written through raw pointers into this room, so nothing may resize `out` again
  // until the final cut.
  out.resize(before + n * kMostCellsPerByte);
  char* const first = out.data() + before;
  char* o = first;
  if (starts != nullptr) starts->reserve(starts->size() + n);
  const auto& twoByte = TwoByteTexts();
  auto put = [&](const TCp866Text& t, std::size_t source) {
    for (std::uint8_t k = 0; k < t.Size; ++k) *o++ = t.Bytes[k];
    if (starts != nullptr) starts->insert(starts->end(), t.Size, static_cast<std::uint32_t>(source));
  };
  std::size_t i = 0;
  while (i < n) {
    const unsigned b0 = p[i];
    if (b0 < 0x80) {
      // Eight ASCII bytes at a time where they come in a run.
      std::uint64_t word = 0;
      // With fewer than eight bytes left the word stays 0 and would pass for ASCII, so the length
      // is tested again beside the mask.
      if (i + 8 <= n) std::memcpy(&word, p + i, 8);
      if (i + 8 <= n && (word & 0x8080808080808080ULL) == 0) {
        std::memcpy(o, p + i, 8);
        o += 8;
        AppendStarts(starts, i, i + 8);
        i += 8;
      } else {
        *o++ = static_cast<char>(b0);
        if (starts != nullptr) starts->push_back(static_cast<std::uint32_t>(i));
        ++i;
      }
      continue;
    }
    // Cyrillic takes two bytes: the common case goes straight to the table.
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      // Five bits of the lead byte and six of the next: D0 B9 gives 0x400 | 0x39 = U+0439, й. The
      // result lies in 0x80..0x7FF, which `twoByte` is indexed by.
      const char32_t c = ((b0 & 0x1FU) << 6) | (p[i + 1] & 0x3FU);
      const TCp866Text& t = twoByte[c];
      if (t.Size == 1) {
        *o++ = t.Bytes[0];
        if (starts != nullptr) starts->push_back(static_cast<std::uint32_t>(i));
      } else if (t.Size == 0 && o > first) {
        Compose(o[-1], c);
      } else {
        put(t, i);
      }
      i += 2;
      continue;
    }
    const TUtf8Step step = NextUtf8(p + i, n - i);
    put(step.Valid ? Cp866TextOf(step.Code) : twoByte['?'], i);
    // A broken sequence also moves on by its Length, which must be at least 1 for the loop to end.
    i += step.Length;
  }
  // Cuts the unused room off; the length is counted from the start of `out`, so it includes the
  // earlier text.
  out.resize(static_cast<std::size_t>(o - out.data()));
}

void DecodeBytes(const std::array<TCp866Text, 256>& table, std::string_view bytes, std::string& out,
                 std::vector<std::uint32_t>* starts) {
  const std::size_t before = out.size();
  out.resize(before + bytes.size() * kMostCellsPerByte);
  char* o = out.data() + before;
  if (starts != nullptr) starts->reserve(starts->size() + bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const TCp866Text& t = table[static_cast<unsigned char>(bytes[i])];
    for (std::uint8_t k = 0; k < t.Size; ++k) *o++ = t.Bytes[k];
    if (starts != nullptr) starts->insert(starts->end(), t.Size, static_cast<std::uint32_t>(i));
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

// The character a pattern byte stands for: control bytes are the glyphs the
// screen shows for them, except tab, LF, CR and NUL, which stay themselves.
char32_t PatternChar(unsigned char b) {
  if (b == 0 || b == 9 || b == 10 || b == 13) return b;
  return cp866::GlyphOf(b);
}

// Appends the form of one CP866 byte, or returns false with `out` untouched. Byte 7 stands for •,
// which CP1251 has at index 21 of its high half, so it becomes 128 + 21 = 149; KOI8-R has no •, so
// there it stays 7.
bool EncodeChar(TEncoding e, unsigned char b, std::string& out) {
  const char32_t c = PatternChar(b);
  if (IsUtf8Bytes(e)) {
    cp866::AppendUtf8(out, c);
    return true;
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  const auto& high = HighOf(e);
  for (std::size_t i = 0; i < high.size(); ++i) {
    if (high[i] == c) {
      out += static_cast<char>(128 + i);
      return true;
    }
  }
  // A control byte whose glyph the code page lacks can still be the byte.
  if (b < 128) {
    out += static_cast<char>(b);
    return true;
  }
  return false;
}

// Folds ASCII letters only, whatever the locale; that is enough for the names in the table.
char Upper(char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

}  // namespace

std::string_view EncodingName(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Cp866:
      return "CP866";
    case TEncoding::Cp1251:
      return "CP1251";
    case TEncoding::Koi8R:
      return "KOI8-R";
    case TEncoding::Utf8:
      return "UTF-8";
    case TEncoding::Utf16:
      return "UTF-16";
  }
  // Reached only by a value outside the enumeration.
  return "CP866";
}

std::optional<TEncoding> EncodingFromName(std::string_view name) {
  std::string upper;
  for (char c : name) upper += Upper(c);
  struct TAlias {
    std::string_view Name;
    TEncoding Encoding;
  };
  static constexpr TAlias kNames[] = {
      {"CP866", TEncoding::Cp866},         {"IBM866", TEncoding::Cp866}, {"CP1251", TEncoding::Cp1251},
      {"WINDOWS-1251", TEncoding::Cp1251}, {"KOI8-R", TEncoding::Koi8R}, {"KOI8R", TEncoding::Koi8R},
      {"UTF-8", TEncoding::Utf8},          {"UTF8", TEncoding::Utf8},    {"UTF-16", TEncoding::Utf16},
      {"UTF16", TEncoding::Utf16},
  };
  for (const TAlias& a : kNames)
    if (a.Name == upper) return a.Encoding;
  return std::nullopt;
}

std::size_t ByteOrderMarkLength(std::string_view head, TEncoding encoding) {
  // Utf16 counts here too: its converted text begins with U+FEFF, which in UTF-8 is these same
  // three bytes.
  return IsUtf8Bytes(encoding) && head.starts_with(kBom) ? kBom.size() : 0;
}

bool HasUtf16Mark(std::string_view head) {
  return head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
}

std::string Utf16ToUtf8(std::string_view bytes) {
  std::string out;
  // Without a mark the byte order is unknown, and the result is empty.
  if (!HasUtf16Mark(bytes)) return out;
  const bool big = bytes[0] == '\xFE';
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Reads two bytes, so the caller must make sure that i + 1 is inside the text.
  auto unit = [&](std::size_t i) -> char32_t {
    return big ? static_cast<char32_t>((p[i] << 8) | p[i + 1])
               : static_cast<char32_t>(p[i] | (p[i + 1] << 8));
  };
  // Two bytes give at most three in UTF-8, and a surrogate pair turns four into four, so this room
  // is enough.
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // The low half is read only if both its bytes are there. If it is no low surrogate, `i` stays
    // put and that unit is decoded by itself on the next turn.
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // A joined pair is already 0x10000 or more, so only a lone half is replaced here.
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    cp866::AppendUtf8(out, c);
  }
  return out;
}

void DecodeToCp866(TEncoding encoding, std::string_view bytes, std::string& out,
                   std::vector<std::uint32_t>* starts) {
  switch (encoding) {
    case TEncoding::Cp866:
      out.append(bytes);
      // Indexes count from the start of `bytes`, even when `out` already held text.
      AppendStarts(starts, 0, bytes.size());
      return;
    case TEncoding::Cp1251:
      DecodeBytes(ShownBytes(TEncoding::Cp1251), bytes, out, starts);
      return;
    case TEncoding::Koi8R:
      DecodeBytes(ShownBytes(TEncoding::Koi8R), bytes, out, starts);
      return;
    case TEncoding::Utf8:
    case TEncoding::Utf16:
      DecodeUtf8(bytes, out, starts);
      return;
  }
}

std::optional<std::string> EncodeFromCp866(TEncoding encoding, std::string_view cp866) {
  if (encoding == TEncoding::Cp866) return std::string(cp866);
  std::string out;
  // Only a first guess: Cyrillic letters take two bytes in UTF-8, but box drawing takes three and
  // makes the string grow.
  out.reserve(cp866.size() * 2);
  for (char ch : cp866)
    if (!EncodeChar(encoding, static_cast<unsigned char>(ch), out)) return std::nullopt;
  return out;
}

}  // namespace enc
