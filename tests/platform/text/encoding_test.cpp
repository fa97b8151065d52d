#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/cp866.h"

using enc::TEncoding;
using namespace std::string_literals;

namespace {

constexpr TEncoding kAll[] = {TEncoding::Cp866, TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8};

std::string Decode(TEncoding e, std::string_view bytes) {
  std::string out;
  enc::DecodeToCp866(e, bytes, out);
  return out;
}

unsigned char Fold(unsigned char b) { return cp866::UpperLetter(b); }

}  // namespace

TEST(Encoding, NamesRoundTripAndAliasesAreKnown) {
  for (TEncoding e : kAll) EXPECT_EQ(enc::EncodingFromName(enc::EncodingName(e)), e);
  EXPECT_EQ(enc::EncodingName(TEncoding::Koi8R), "KOI8-R");
  EXPECT_EQ(enc::EncodingName(TEncoding::Utf8), "UTF-8");
  const struct {
    std::string_view Name;
    std::optional<TEncoding> Expected;
  } cases[] = {
      {"utf-8", TEncoding::Utf8},   {"UTF8", TEncoding::Utf8},
      {"ibm866", TEncoding::Cp866}, {"windows-1251", TEncoding::Cp1251},
      {"koi8r", TEncoding::Koi8R},  {"", std::nullopt},
      {"CP1252", std::nullopt},     {"UTF-8 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(enc::EncodingFromName(c.Name), c.Expected) << c.Name;
}

TEST(Encoding, OnlyAUtf8BookHasAByteOrderMark) {
  EXPECT_EQ(enc::ByteOrderMarkLength("\xEF\xBB\xBF"
                                     "abc",
                                     TEncoding::Utf8),
            3U);
  EXPECT_EQ(enc::ByteOrderMarkLength("\xEF\xBB\xBF", TEncoding::Utf8), 3U);
  EXPECT_EQ(enc::ByteOrderMarkLength("\xEF\xBB", TEncoding::Utf8), 0U);
  EXPECT_EQ(enc::ByteOrderMarkLength("abc", TEncoding::Utf8), 0U);
  EXPECT_EQ(enc::ByteOrderMarkLength("\xEF\xBB\xBF"
                                     "abc",
                                     TEncoding::Cp1251),
            0U);
  EXPECT_EQ(enc::ByteOrderMarkLength("\xEF\xBB\xBF"
                                     "abc",
                                     TEncoding::Cp866),
            0U);
}

TEST(Encoding, EachEncodingShowsAsCp866Cells) {
  const struct {
    TEncoding Encoding;
    std::string_view Bytes;
    std::string_view Shown;
  } cases[] = {
      // UTF-8: letters, signs and box drawing CP866 has stay themselves.
      {TEncoding::Utf8, "Война и мир, ёЁ №5", "Война и мир, ёЁ №5"_866},
      {TEncoding::Utf8, "╔═╗░▒▓█│┼·∙√°■", "╔═╗░▒▓█│┼·∙√°■"_866},
      // Characters it lacks become their nearest text.
      {TEncoding::Utf8, "a—b–c‐d−e", "a-b-c-d-e"},
      {TEncoding::Utf8, "«да» „нет“ ”", "\"да\" \"нет\" \""_866},
      {TEncoding::Utf8, "it’s ‘x’", "it's 'x'"},
      {TEncoding::Utf8, "и…", "и..."_866},
      {TEncoding::Utf8, "a\u00A0b\u2009c", "a b c"},
      {TEncoding::Utf8, "€5 ©", "EUR5 (c)"},
      // Latin letters with accents, as their base letters.
      {TEncoding::Utf8, "Gênes, café, naïve, Noël", "Genes, cafe, naive, Noel"},
      {TEncoding::Utf8, "Straße, Œuvre, cœur, Æther, æ, ø, Ø, ñ, ç, ü, Ü",
       "Strasse, OEuvre, coeur, AEther, ae, o, O, n, c, u, U"},
      {TEncoding::Utf8, "Łódź, Kraków, zażółć gęślą jaźń", "Lodz, Krakow, zazolc gesla jazn"},
      {TEncoding::Utf8, "Příliš žluťoučký kůň úpěl ďábelské ódy", "Prilis zlutoucky kun upel dabelske ody"},
      {TEncoding::Utf8, "İstanbul, ığdır, şeker, çiçek, ğ, ö", "Istanbul, igdir, seker, cicek, g, o"},
      {TEncoding::Utf8, "ÀÉÎÕÜÝ Þ Ð ÿ Ÿ ș ț", "AEIOUY TH D y Y s t"},
      {TEncoding::Utf8, "2×3 ÷ 4", "2x3 ? 4"},
      // Invisible characters give nothing: soft hyphen, zero width, stress mark.
      {TEncoding::Utf8, "пере\u00ADнос\u200B зa\u0301мок\uFEFF", "перенос зaмок"_866},
      // Decomposed й, ё and Ё are the letters; other marks give nothing.
      {TEncoding::Utf8, "И\u0306о\u0306 дои\u0306 е\u0308лка Е\u0308\u0308", "Йо дой ёлка Ё"_866},
      // What the screen shows only as control glyphs, except tab, LF and CR.
      {TEncoding::Utf8, "•§¶→▲", "\x07\x15\x14\x1A\x1E"},
      {TEncoding::Utf8, "○◙♪", "???"},
      {TEncoding::Utf8, "a\tb\x01", "a\tb\x01"},
      {TEncoding::Utf8, "中文 😀 Ω", "?? ? ?"},
      // Broken UTF-8: each broken sequence is one '?'.
      {TEncoding::Utf8, "ab\xD0", "ab?"},
      {TEncoding::Utf8, "ab\xE2\x80", "ab?"},
      {TEncoding::Utf8, "\x80я\xFF", "?я?"_866},
      {TEncoding::Utf8, "\xC0\xAF", "??"},            // overlong
      {TEncoding::Utf8, "\xED\xA0\x80", "???"},       // surrogate
      {TEncoding::Utf8, "\xF4\x90\x80\x80", "????"},  // past U+10FFFF
      {TEncoding::Utf8, "\xE2\x80z", "?z"},
      // CP1251.
      {TEncoding::Cp1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xB8 \xB9", "Привет, Ёё №"_866},
      {TEncoding::Cp1251, "\xAB\x85\xBB \x96\x97 \x93\x94\x84 \x91\x92", "\"...\" -- \"\"\" ''"},
      {TEncoding::Cp1251, "\xA0\x95\x98\x88", " \x07?EUR"},
      {TEncoding::Cp1251, "\xB2\xB3\xA5\xB4", "IiГг"_866},
      // KOI8-R.
      {TEncoding::Koi8R, "\xF0\xD2\xC9\xD7\xC5\xD4, \xB3\xA3", "Привет, Ёё"_866},
      {TEncoding::Koi8R, "\x80\x81\xA0\xA1\x90\x9A\x9C", "─│═║░ °"_866},
      {TEncoding::Koi8R, "\x98\x99\x97\xBF", "<=>=~(c)"},
      // CP866 copies every byte, control bytes included.
      {TEncoding::Cp866, "\x01\t\x8F\xFF\x1A", "\x01\t\x8F\xFF\x1A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Decode(c.Encoding, c.Bytes), c.Shown)
        << enc::EncodingName(c.Encoding) << " " << cp866::ToUtf8(c.Bytes);
}

TEST(Encoding, DecodingAppendsAndTellsWhereEachCellComesFrom) {
  std::string out = "x";
  std::vector<std::uint32_t> starts = {99};
  enc::DecodeToCp866(TEncoding::Utf8, "aё…\u00ADb\xD0", out, &starts);
  EXPECT_EQ(out, "xaё...b?"_866);
  EXPECT_EQ(starts, (std::vector<std::uint32_t>{99, 0, 1, 3, 3, 3, 8, 9}));

  const struct {
    TEncoding Encoding;
    std::string_view Bytes;
    std::vector<std::uint32_t> Starts;
  } cases[] = {
      {TEncoding::Cp866, "ab\xE0", {0, 1, 2}},
      {TEncoding::Cp1251, "a\x85\xE0", {0, 1, 1, 1, 2}},
      {TEncoding::Koi8R, "\xBF.", {0, 0, 0, 1}},
      {TEncoding::Utf8, "", {}},
      // The ASCII fast path and the characters after it.
      {TEncoding::Utf8, "0123456789я", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // A mark that makes й keeps the cell of the и.
      {TEncoding::Utf8, "и\u0306a", {0, 4}},
  };
  for (const auto& c : cases) {
    std::string shown;
    std::vector<std::uint32_t> got;
    enc::DecodeToCp866(c.Encoding, c.Bytes, shown, &got);
    EXPECT_EQ(got, c.Starts) << enc::EncodingName(c.Encoding) << " " << c.Bytes;
    EXPECT_EQ(got.size(), shown.size());
  }
}

TEST(Encoding, PatternsConvertToTheBookEncoding) {
  const struct {
    TEncoding Encoding;
    std::string_view Pattern;
    std::optional<std::string> Bytes;
  } cases[] = {
      {TEncoding::Utf8, "ЯБЛОКО ёлка №"_866, "ЯБЛОКО ёлка №"},
      {TEncoding::Cp1251, "ЯБЛОКО ёлка №"_866, "\xDF\xC1\xCB\xCE\xCA\xCE \xB8\xEB\xEA\xE0 \xB9"},
      {TEncoding::Koi8R, "ЯБЛОКО ёлка"_866, "\xF1\xE2\xEC\xEF\xEB\xEF \xA3\xCC\xCB\xC1"},
      {TEncoding::Cp866, "Ok ╔"_866, std::string("Ok ╔"_866)},
      {TEncoding::Koi8R, "╔═"_866, "\xA5\xA0"},
      {TEncoding::Utf8, "╔═"_866, "╔═"},
      {TEncoding::Utf8, "a\tb", "a\tb"},
      // Control bytes are the glyphs the screen shows for them.
      {TEncoding::Utf8, "\x07\x15", "•§"},
      {TEncoding::Cp1251, "\x07\x15", "\x95\xA7"},
      {TEncoding::Koi8R, "\x07", "\x07"},
      // No form: the pattern is never found in such a book.
      {TEncoding::Cp1251, "рамка ╔"_866, std::nullopt},
      {TEncoding::Koi8R, "№"_866, std::nullopt},
      {TEncoding::Utf8, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(enc::EncodeFromCp866(c.Encoding, c.Pattern), c.Bytes)
        << enc::EncodingName(c.Encoding) << " " << cp866::ToUtf8(c.Pattern);
}

TEST(Encoding, EveryEncodedPatternByteShowsAsItself) {
  for (TEncoding e : kAll) {
    for (int b = 0; b < 256; ++b) {
      const std::string one(1, static_cast<char>(b));
      const auto bytes = enc::EncodeFromCp866(e, one);
      const bool letter = (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1);
      if (letter || b < 128) {
        ASSERT_TRUE(bytes.has_value()) << enc::EncodingName(e) << " " << b;
      }
      if (!bytes) continue;
      // The no-break space shows as a blank.
      EXPECT_EQ(Decode(e, *bytes), b == 0xFF && e != TEncoding::Cp866 ? " " : one)
          << enc::EncodingName(e) << " " << b;
    }
  }
}

TEST(Encoding, PatternFormsListWhatShowsAsEachByte) {
  auto has = [](const std::vector<std::string>& forms, std::string_view form) {
    return std::find(forms.begin(), forms.end(), form) != forms.end();
  };
  const auto utf8 = enc::PatternForms(TEncoding::Utf8, "я-ё a?"_866, true);
  ASSERT_EQ(utf8.size(), 6U);
  EXPECT_TRUE(has(utf8[0], "я") && has(utf8[0], "Я"));
  EXPECT_EQ(utf8[0].size(), 2U);
  EXPECT_TRUE(has(utf8[1], "-") && has(utf8[1], "—") && has(utf8[1], "–"));
  EXPECT_EQ(utf8[2], std::vector<std::string>{"ё"});
  EXPECT_TRUE(has(utf8[3], " ") && has(utf8[3], "\u00A0"));
  // a and A, and the Latin letters with accents that show as them.
  EXPECT_TRUE(has(utf8[4], "a") && has(utf8[4], "A") && has(utf8[4], "à") && has(utf8[4], "Ą"));
  EXPECT_FALSE(has(utf8[4], "æ")) << "shown as two letters";
  EXPECT_EQ(utf8[5], std::vector<std::string>{"?"});

  const auto exact = enc::PatternForms(TEncoding::Koi8R, "Я"_866, false);
  EXPECT_EQ(exact, (enc::TPatternForms{{"\xF1"}}));
  EXPECT_TRUE(enc::PatternForms(TEncoding::Cp1251, "╔"_866, true)[0].empty());
  EXPECT_EQ(enc::PatternForms(TEncoding::Cp866, "п"_866, true)[0].size(), 2U);

  // Every form of every byte shows as a byte of the same capital.
  for (TEncoding e : kAll) {
    for (int b = 0; b < 256; ++b) {
      const auto p = static_cast<unsigned char>(b);
      for (bool fold : {false, true}) {
        const auto forms = enc::PatternForms(e, std::string(1, static_cast<char>(b)), fold);
        for (const std::string& form : forms[0]) {
          const std::string shown = Decode(e, form);
          ASSERT_EQ(shown.size(), 1U) << enc::EncodingName(e) << " " << b;
          const auto s = static_cast<unsigned char>(shown[0]);
          EXPECT_EQ(fold ? Fold(s) : s, fold ? Fold(p) : p) << enc::EncodingName(e) << " " << b;
        }
      }
    }
  }
}

// UTF-16 with its byte-order mark, in either byte order, becomes UTF-8 with
// the UTF-8 mark; it is found by its mark, and a DOS text that starts with
// the same two bytes is not taken for it.
TEST(Encoding, Utf16WithItsMarkReadsAsUtf8) {
  const struct {
    std::string_view Bytes;
    std::string_view Utf8;
  } cases[] = {
      {std::string_view("\xFF\xFE\x1F\x04\x40\x04\x38\x04!\x00", 10), "\xEF\xBB\xBFПри!"},
      {std::string_view("\xFE\xFF\x04\x1F\x04\x40\x04\x38\x00!", 10), "\xEF\xBB\xBFПри!"},
      {std::string_view("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xEF\xBB\xBF\xF0\x9F\x98\x80"},  // a pair: U+1F600
      {std::string_view("\xFF\xFE\x3D\xD8"
                        "a\x00",
                        6),
       "\xEF\xBB\xBF\xEF\xBF\xBD"
       "a"},  // a lone surrogate
      {std::string_view("\xFF\xFE"
                        "a\x00"
                        "b",
                        5),
       "\xEF\xBB\xBF"
       "a"},        // an odd last byte
      {"abc", ""},  // no mark
  };
  for (const auto& c : cases) EXPECT_EQ(enc::Utf16ToUtf8(c.Bytes), c.Utf8) << cp866::ToUtf8(c.Bytes);

  std::u16string text = u"Война и мир\r\nТом первый\r\n";
  std::string le("\xFF\xFE");
  std::string be("\xFE\xFF");
  for (char16_t u : text) {
    le += static_cast<char>(u & 0xFF);
    le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8);
    be += static_cast<char>(u & 0xFF);
  }
  EXPECT_EQ(enc::DetectEncoding(le), TEncoding::Utf16);
  EXPECT_EQ(enc::DetectEncoding(be), TEncoding::Utf16);
  EXPECT_EQ(enc::DetectEncoding("\xFF\xFE"), TEncoding::Utf16) << "an empty UTF-16 text";
  // A no-break space and ■ before DOS text are no byte-order mark.
  EXPECT_EQ(enc::DetectEncoding("\xFF\xFE"s + std::string("Пункт первый: начало работы\r\n"_866)),
            TEncoding::Cp866);
  EXPECT_EQ(enc::EncodingName(TEncoding::Utf16), "UTF-16");
  EXPECT_EQ(enc::EncodingFromName("utf-16"), TEncoding::Utf16);
  // Read, it is UTF-8 text.
  EXPECT_EQ(Decode(TEncoding::Utf16, "Жук"), "Жук"_866);
  EXPECT_EQ(enc::ByteOrderMarkLength("\xEF\xBB\xBF", TEncoding::Utf16), 3U);
}
