/*
 * Converts text between CP866 and CP1251, KOI8-R or UTF-8. Decoding appends to the caller's string
 * and, when asked, records for each output byte the offset of the source character it came from,
 * as one character may take several bytes on either side. Encoding goes character by character and
 * gives no text at all if one has no form in the target. Nothing here keeps state between calls.
 */
#include "platform/sys/encoding.h"

#include <array>
#include <cstring>

#include "platform/sys/code_pages.h"
#include "platform/sys/cp866.h"
#include "platform/sys/utf8_step.h"

namespace enc {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Entry i is the character of byte 128 + i. Every encoding but KOI8-R gets the CP1251 table, so
// UTF-8 and CP866 must be dealt with before the call.
const std::array<char32_t, 128>& HighOf(TEncoding e) {
  return e == TEncoding::Koi8R ? kKoi8RHigh : kCp1251High;
}

void AppendStarts(std::vector<std::uint32_t>* starts, std::size_t from, std::size_t to) {
  if (starts == nullptr) return;
  for (std::size_t i = from; i < to; ++i) starts->push_back(static_cast<std::uint32_t>(i));
}

// All bytes of one text share an offset: a character at offset 7 shown as three bytes adds 7, 7,
// 7.
void AppendText(const TCp866Text& t, std::size_t source, std::string& out,
                std::vector<std::uint32_t>* starts) {
  out.append(t.Bytes.data(), t.Size);
  if (starts != nullptr) starts->insert(starts->end(), t.Size, static_cast<std::uint32_t>(source));
}

// Length of the run of ASCII bytes at p, eight at a time where it can.
std::size_t AsciiRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t word = 0;
    // memcpy makes no demand on the alignment of p. A top bit set in the word ends the fast loop,
    // and the byte loop finds the exact end: with 10 ASCII bytes before a Cyrillic letter it goes
    // on from 8 to 10.
    std::memcpy(&word, p + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

void DecodeUtf8(std::string_view bytes, std::string& out, std::vector<std::uint32_t>* starts) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t run = AsciiRun(p + i, n - i);
    if (run > 0) {
      out.append(bytes.data() + i, run);
      AppendStarts(starts, i, i + run);
      i += run;
      if (i == n) break;
    }
    // The rest is not empty here. An invalid sequence becomes one "?" for its step.Length bytes,
    // which must be at least 1 for the loop to end.
    const TUtf8Step step = NextUtf8(p + i, n - i);
    AppendText(step.Valid ? Cp866TextOf(step.Code) : Cp866TextOf('?'), i, out, starts);
    i += step.Length;
  }
}

void DecodeBytes(const std::array<TCp866Text, 256>& table, std::string_view bytes, std::string& out,
                 std::vector<std::uint32_t>* starts) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    AppendText(table[static_cast<unsigned char>(bytes[i])], i, out, starts);
}

// The character a pattern byte stands for: control bytes are the glyphs the
// screen shows for them, except tab, LF, CR and NUL, which stay themselves.
char32_t PatternChar(unsigned char b) {
  if (b == 0 || b == 9 || b == 10 || b == 13) return b;
  return cp866::GlyphOf(b);
}

bool EncodeChar(TEncoding e, unsigned char b, std::string& out) {
  const char32_t c = PatternChar(b);
  if (e == TEncoding::Utf8) {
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
      // The table begins at byte 128, so a match at index 64 gives byte 192.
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
  }
  return "CP866";
}

// Only ASCII letters are folded, whatever the locale, and nothing is trimmed: "koi8r" matches, "
// UTF-8" with a leading space does not.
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
      {"UTF-8", TEncoding::Utf8},          {"UTF8", TEncoding::Utf8},
  };
  for (const TAlias& a : kNames)
    if (a.Name == upper) return a.Encoding;
  return std::nullopt;
}

std::size_t ByteOrderMarkLength(std::string_view head, TEncoding encoding) {
  return encoding == TEncoding::Utf8 && head.starts_with(kBom) ? kBom.size() : 0;
}

// Neither out nor starts is cleared. Offsets count from the start of bytes, so a caller decoding
// in pieces must add each piece's position.
void DecodeToCp866(TEncoding encoding, std::string_view bytes, std::string& out,
                   std::vector<std::uint32_t>* starts) {
  switch (encoding) {
    case TEncoding::Cp866:
      out.append(bytes);
      AppendStarts(starts, 0, bytes.size());
      return;
    case TEncoding::Cp1251:
      DecodeBytes(ShownBytes(TEncoding::Cp1251), bytes, out, starts);
      return;
    case TEncoding::Koi8R:
      DecodeBytes(ShownBytes(TEncoding::Koi8R), bytes, out, starts);
      return;
    case TEncoding::Utf8:
      DecodeUtf8(bytes, out, starts);
      return;
  }
}

std::optional<std::string> EncodeFromCp866(TEncoding encoding, std::string_view cp866) {
  // Returned before control bytes could be turned into glyphs.
  if (encoding == TEncoding::Cp866) return std::string(cp866);
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char ch : cp866)
    if (!EncodeChar(encoding, static_cast<unsigned char>(ch), out)) return std::nullopt;
  return out;
}

}  // namespace enc
