// A book line's cells: decoding, tabs, the character limit, the byte-order
// mark, and the cells that show a range of the line's bytes.
#include "viewer/shown_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "iconv_text.h"
#include "pager_sources.h"
#include "platform/text/cp866.h"
#include "viewer/pager.h"

namespace {

using enc::TEncoding;

TEST(ShownLine, CellsOfLinesInEachForm) {
  const struct {
    const char* name;
    std::string raw;
    TLineForm form;
    std::string cells;  // UTF-8 of the CP866 cells
  } cases[] = {
      {"CP866 as it is, tab as its glyph", Iconv("Ёж\tЖ", "CP866"), {TEncoding::Cp866, false, 255}, "Ёж\tЖ"},
      {"CP866 Unix text: tab to column 8",
       Iconv("Ёж\tЖ", "CP866"),
       {TEncoding::Cp866, true, 255},
       "Ёж      Ж"},
      {"tab at a multiple of 8 takes 8 cells",
       "12345678\tx",
       {TEncoding::Cp866, true, 255},
       "12345678        x"},
      {"two tabs", "a\t\tb", {TEncoding::Cp866, true, 255}, "a               b"},
      {"UTF-8", "Ёжик №5 ░", {TEncoding::Utf8, false, 255}, "Ёжик №5 ░"},
      {"UTF-8 typography",
       "«Да» — „нет“… ’a‘\u00a0b",
       {TEncoding::Utf8, false, 255},
       "\"Да\" - \"нет\"... 'a' b"},
      {"UTF-8 tab after Cyrillic counts cells", "жж\tя", {TEncoding::Utf8, true, 255}, "жж      я"},
      {"CP1251", Iconv("Ёжик «да»", "CP1251"), {TEncoding::Cp1251, false, 255}, "Ёжик \"да\""},
      {"KOI8-R", Iconv("Ёжик и ёж", "KOI8-R"), {TEncoding::Koi8R, false, 255}, "Ёжик и ёж"},
      {"255 characters of UTF-8",
       std::string(300, 'x'),
       {TEncoding::Utf8, false, 255},
       std::string(255, 'x')},
      {"the limit counts characters, not bytes",
       [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "ж";
         return s;
       }(),
       {TEncoding::Utf8, false, 255},
       [] {
         std::string s;
         for (int i = 0; i < 255; ++i) s += "ж";
         return s;
       }()},
      {"a tab is one character of the limit", "\tab", {TEncoding::Cp866, true, 2}, "        a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TShownLine line;
    ShapeLine(c.raw, c.form, line);
    EXPECT_EQ(line.Text, cp866::FromUtf8(c.cells));
    if (!line.Source.empty()) {
      EXPECT_EQ(line.Source.size(), line.Text.size());
    }
  }
}

TEST(ShownLine, AByteOrderMarkIsNotShownButCounted) {
  TShownLine line;
  ShapeLine("\xEF\xBB\xBFжa", {TEncoding::Utf8, false, 255}, line, 3);
  EXPECT_EQ(line.Text, cp866::FromUtf8("жa"));
  EXPECT_EQ(line.SourceOf(0), 3u);
  EXPECT_EQ(line.SourceOf(1), 5u);
}

// A match is found as bytes of the line; it is shown on the cells that show
// those bytes, however many cells each character takes.
TEST(ShownLine, CellsOfAByteRange) {
  const struct {
    const char* name;
    std::string raw;
    TLineForm form;
    std::size_t offset, length;
    int first, end;
  } cases[] = {
      {"CP866: the same numbers", "abcdef", {TEncoding::Cp866, false, 255}, 2, 3, 2, 5},
      {"past the shown text", "abc", {TEncoding::Cp866, false, 255}, 2, 5, 2, 3},
      {"wholly past it", "abc", {TEncoding::Cp866, false, 255}, 7, 2, 3, 3},
      {"after a tab", "a\tbc", {TEncoding::Cp866, true, 255}, 2, 2, 8, 10},
      {"the tab itself", "a\tbc", {TEncoding::Cp866, true, 255}, 1, 1, 1, 8},
      {"UTF-8 two-byte letters", "жжяб", {TEncoding::Utf8, false, 255}, 4, 4, 2, 4},
      {"UTF-8 ellipsis takes three cells", "a…b", {TEncoding::Utf8, false, 255}, 1, 3, 1, 4},
      {"UTF-8 after a tab", "ж\tя", {TEncoding::Utf8, true, 255}, 3, 2, 8, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TShownLine line;
    ShapeLine(c.raw, c.form, line);
    const TCellRange r = CellsOf(line, c.offset, c.length);
    EXPECT_EQ(r.First, c.first);
    EXPECT_EQ(r.End, c.end);
  }
}

namespace fs = std::filesystem;

// Every corpus book (CP866, CR LF) read through the pager shows the same
// cells as the same text converted to UTF-8 and to CP1251 with Unix line
// ends, line for line (tabs expanded on both sides to compare).
TEST(ShownLine, CorpusBooksShowTheSameCellsInOtherEncodingsAndUnixText) {
  const fs::path corpus = fs::path(KP_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int books = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".TXT") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string dos((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same lines with an LF after each, as a Unix tool would write them.
    std::string lines;
    for (std::size_t i = 0; i < dos.size(); ++i) {
      if (dos[i] != '\r') {
        lines += dos[i] == '\n' ? ' ' : dos[i];  // a lone LF is no break in the DOS book
        continue;
      }
      lines += '\n';
      if (i + 1 < dos.size() && dos[i + 1] == '\n') ++i;
    }
    const std::string unix = cp866::ToUtf8(lines);
    TPager original;
    ASSERT_TRUE(original.Open(std::make_unique<TMemorySource>(dos), "B.TXT", "/", 23));
    ASSERT_FALSE(original.UnixText());
    const struct {
      TEncoding encoding;
      std::string bytes;
    } forms[] = {{TEncoding::Utf8, unix}, {TEncoding::Cp1251, Iconv(unix, "CP1251//TRANSLIT")}};
    for (const auto& f : forms) {
      SCOPED_TRACE(enc::EncodingName(f.encoding));
      TPager converted;
      ASSERT_TRUE(converted.Open(std::make_unique<TMemorySource>(f.bytes), "B.TXT", "/", 23));
      ASSERT_TRUE(converted.UnixText());
      ASSERT_EQ(converted.TotalLines(), original.TotalLines());
      ASSERT_TRUE(converted.SetLineLimit(4 * 255));
      ASSERT_EQ(enc::DetectEncoding(f.bytes.substr(0, 65536)), f.encoding);
      TShownLine want;
      TShownLine got;
      for (std::int32_t n = 0; n < original.TotalLines(); ++n) {
        ShapeLine(original.LineAt(n), {TEncoding::Cp866, true, 255}, want);
        ShapeLine(converted.LineAt(n), {f.encoding, true, 255}, got);
        // The no-break space (FFh in CP866) shows as a blank from other
        // encodings, and so does the lone LF the Unix text could not keep.
        std::replace(want.Text.begin(), want.Text.end(), '\xFF', ' ');
        std::replace(want.Text.begin(), want.Text.end(), '\n', ' ');
        if (f.encoding == TEncoding::Cp1251) {
          // CP1251 lacks the box drawing and a few signs CP866 has.
          for (std::size_t c = 0; c < std::min(want.Text.size(), got.Text.size()); ++c)
            if (got.Text[c] == '?') want.Text[c] = '?';
        }
        ASSERT_EQ(got.Text, want.Text) << "line " << n;
      }
    }
    ++books;
  }
  EXPECT_GT(books, 0);
}

}  // namespace
