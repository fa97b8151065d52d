/*
 * Turns Unicode characters, and the bytes of CP1251 and KOI8-R, into the CP866 text that shows
 * them. Compute holds the rules and runs once for each character of two ranges while TTables is
 * built; after that Cp866TextOf only indexes the result. TByteTables sends every byte of the two
 * code pages through Cp866TextOf, so building it first builds TTables if nothing has yet. Both
 * sets are function-local statics, made on first use and constant from then on, and callers get
 * references that stay valid.
 */
#include "platform/text/code_pages.h"

#include <cstddef>
#include <string_view>

#include "platform/text/cp866.h"

namespace enc {

// Indexed by the byte less 128: byte 0xC0 is entry 64, U+0410. The zero at entry 24 marks byte
// 0x98 as unassigned, and TByteTables tests for it.
const std::array<char32_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201a, 0x0453, 0x201e, 0x2026, 0x2020, 0x2021, 0x20ac, 0x2030, 0x0409, 0x2039, 0x040a,
    0x040c, 0x040b, 0x040f, 0x0452, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203a, 0x045a, 0x045c, 0x045b, 0x045f, 0x00a0, 0x040e, 0x045e, 0x0408, 0x00a4, 0x0490, 0x00a6,
    0x00a7, 0x0401, 0x00a9, 0x0404, 0x00ab, 0x00ac, 0x00ad, 0x00ae, 0x0407, 0x00b0, 0x00b1, 0x0406, 0x0456,
    0x0491, 0x00b5, 0x00b6, 0x00b7, 0x0451, 0x2116, 0x0454, 0x00bb, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041a, 0x041b, 0x041c, 0x041d,
    0x041e, 0x041f, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042a,
    0x042b, 0x042c, 0x042d, 0x042e, 0x042f, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043a, 0x043b, 0x043c, 0x043d, 0x043e, 0x043f, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044a, 0x044b, 0x044c, 0x044d, 0x044e, 0x044f,
};

// Indexed the same way, but the letters are not in alphabetical order: byte 0xC0 is again entry
// 64, here U+044E.
const std::array<char32_t, 128> kKoi8RHigh = {
    0x2500, 0x2502, 0x250c, 0x2510, 0x2514, 0x2518, 0x251c, 0x2524, 0x252c, 0x2534, 0x253c, 0x2580, 0x2584,
    0x2588, 0x258c, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25a0, 0x2219, 0x221a, 0x2248, 0x2264, 0x2265,
    0x00a0, 0x2321, 0x00b0, 0x00b2, 0x00b7, 0x00f7, 0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555,
    0x2556, 0x2557, 0x2558, 0x2559, 0x255a, 0x255b, 0x255c, 0x255d, 0x255e, 0x255f, 0x2560, 0x2561, 0x0401,
    0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569, 0x256a, 0x256b, 0x256c, 0x00a9, 0x044e,
    0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043a, 0x043b, 0x043c,
    0x043d, 0x043e, 0x043f, 0x044f, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432, 0x044c, 0x044b, 0x0437,
    0x0448, 0x044d, 0x0449, 0x0447, 0x044a, 0x042e, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,
    0x0425, 0x0418, 0x0419, 0x041a, 0x041b, 0x041c, 0x041d, 0x041e, 0x041f, 0x042f, 0x0420, 0x0421, 0x0422,
    0x0423, 0x0416, 0x0412, 0x042c, 0x042b, 0x0417, 0x0428, 0x042d, 0x0429, 0x0427, 0x042a,
};

namespace {

// Copies without a bound check: `s` may hold at most the three bytes that TCp866Text has room for.
// Longer entries in kSubstitutes or in BaseLetters would write past the array.
TCp866Text Text(std::string_view s) {
  TCp866Text t;
  t.Size = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) t.Bytes[i] = s[i];
  return t;
}

TCp866Text Byte(int b) {
  TCp866Text t;
  t.Size = 1;
  t.Bytes[0] = static_cast<char>(b);
  return t;
}

// Characters CP866 lacks that have a near form in it, or none at all.
struct TSubstitute {
  char32_t From;
  std::string_view To;
};
// Compute searches this before the code page itself, so an entry wins even where CP866 has the
// character: U+00A0 is byte 255 there, yet shows as an ordinary space. An empty text makes the
// character vanish instead of becoming '?'.
constexpr TSubstitute kSubstitutes[] = {
    {0x00A0, " "},  {0x00A9, "(c)"}, {0x00AB, "\""}, {0x00AD, ""},   {0x00AE, "(R)"}, {0x00B2, "2"},
    {0x00B3, "3"},  {0x00BB, "\""},  {0x00D7, "x"},  {0x0405, "S"},  {0x0406, "I"},   {0x0408, "J"},
    {0x0455, "s"},  {0x0456, "i"},   {0x0458, "j"},  {0x2002, " "},  {0x2003, " "},   {0x2004, " "},
    {0x2005, " "},  {0x2006, " "},   {0x2007, " "},  {0x2008, " "},  {0x2009, " "},   {0x200A, " "},
    {0x200B, ""},   {0x200C, ""},    {0x200D, ""},   {0x2010, "-"},  {0x2011, "-"},   {0x2012, "-"},
    {0x2013, "-"},  {0x2014, "-"},   {0x2015, "-"},  {0x2018, "'"},  {0x2019, "'"},   {0x201A, "'"},
    {0x201B, "'"},  {0x201C, "\""},  {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""},  {0x2026, "..."},
    {0x202F, " "},  {0x2032, "'"},   {0x2033, "\""}, {0x2039, "<"},  {0x203A, ">"},   {0x205F, " "},
    {0x2060, ""},   {0x20AC, "EUR"}, {0x2122, "TM"}, {0x2212, "-"},  {0x2248, "~"},   {0x2264, "<="},
    {0x2265, ">="}, {0xFEFF, ""},
};

TCp866Text Compute(char32_t c) {
  if (c < 0x80) return Byte(static_cast<int>(c));
  for (const TSubstitute& s : kSubstitutes)
    if (s.From == c) return Text(s.To);
  // Ґ and ґ read best as the nearest Russian letter.
  if (c == 0x0490) return Byte(cp866::Byte(U'Г'));
  if (c == 0x0491) return Byte(cp866::Byte(U'г'));
  // Combining accents (stress marks in Russian texts) sit on the letter before.
  if (c >= 0x0300 && c <= 0x036F) return {};
  // French, German, Polish, Czech, Turkish... read best as their base
  // letters: "Gênes" as "Genes", not "G?nes".
  if (const std::string_view base = cp866::BaseLetters(c); !base.empty()) return Text(base);
  // FromUnicode also maps the PC glyphs to control bytes. U+2022 gives 7 and is kept as that byte,
  // while U+25CB gives 9, U+25D9 gives 10 and U+266A gives 13, which the next test turns into '?'.
  int b = cp866::FromUnicode(c);
  // The glyphs of tab, LF and CR would act as those bytes further on.
  if (b < 0 || b == 9 || b == 10 || b == 13) return Byte('?');
  return Byte(b);
}

// Direct tables for the ranges books use: Latin, Cyrillic and the general
// punctuation, symbols and box drawing; the rest is looked up on demand.
constexpr char32_t kLowEnd = kTwoByteEnd;
constexpr char32_t kSymbolsBegin = 0x2000;
constexpr char32_t kSymbolsEnd = 0x2700;

struct TTables {
  std::array<TCp866Text, kLowEnd> Low{};
  std::array<TCp866Text, kSymbolsEnd - kSymbolsBegin> Symbols{};
  // Low is indexed by the code point itself, Symbols by its distance from kSymbolsBegin, so U+2014
  // sits at 0x14. The linear searches in Compute are paid for here, once per entry, and not for
  // each character decoded.
  TTables() {
    for (char32_t c = 0; c < kLowEnd; ++c) Low[c] = Compute(c);
    for (char32_t c = kSymbolsBegin; c < kSymbolsEnd; ++c) Symbols[c - kSymbolsBegin] = Compute(c);
  }
};

const TTables& Tables() {
  static const TTables tables;
  return tables;
}

}  // namespace

const std::array<TCp866Text, kTwoByteEnd>& TwoByteTexts() { return Tables().Low; }

TCp866Text Cp866TextOf(char32_t c) {
  // The two ranges cover U+0000..U+07FF and U+2000..U+26FF; a character outside both never reaches
  // Compute, so a new rule for one has to be added below.
  const TTables& t = Tables();
  if (c < kLowEnd) return t.Low[c];
  if (c >= kSymbolsBegin && c < kSymbolsEnd) return t.Symbols[c - kSymbolsBegin];
  // The byte order mark lies outside both tables and has no visible form. Everything else out
  // there, U+FFFD from a failed decoding included, is '?'.
  if (c == 0xFEFF) return {};
  return Byte('?');
}

namespace {
// What each byte of a one-byte code page shows as.
struct TByteTables {
  std::array<TCp866Text, 256> Cp1251{};
  std::array<TCp866Text, 256> Koi8R{};
  TByteTables() {
    for (int b = 0; b < 256; ++b) {
      const auto i = static_cast<std::size_t>(b);
      // Both code pages agree with ASCII below 128, and control bytes pass through as themselves:
      // byte 10 stays a line feed.
      if (b < 128) {
        Cp1251[i] = Koi8R[i] = Cp866TextOf(static_cast<char32_t>(b));
        continue;
      }
      const char32_t c1251 = kCp1251High[i - 128];
      const char32_t koi8 = kKoi8RHigh[i - 128];
      // An unassigned byte goes in as U+FFFD and so shows as '?'; passed on as 0 it would become a
      // NUL byte in the text. An assigned one takes the usual rules: KOI8-R 0xC0 is U+044E, which
      // is CP866 byte 238.
      Cp1251[i] = Cp866TextOf(c1251 != 0 ? c1251 : U'\uFFFD');
      Koi8R[i] = Cp866TextOf(koi8 != 0 ? koi8 : U'\uFFFD');
    }
  }
};

const TByteTables& ByteTables() {
  static const TByteTables tables;
  return tables;
}

}  // namespace

const std::array<TCp866Text, 256>& ShownBytes(TEncoding e) {
  // Every encoding other than Koi8R gets the CP1251 table, so a caller must not come here with
  // text in some third encoding.
  return e == TEncoding::Koi8R ? ByteTables().Koi8R : ByteTables().Cp1251;
}

}  // namespace enc
