// Books that are not DOS text in the book view: each encoding with CR LF,
// LF, CR or no break, with and without tabs and a byte-order mark, shown as
// CP866 cells; the frame's encoding mark; Ctrl-E; a match highlighted on the
// cells that show it.
#include <gtest/gtest.h>

#include "book_fixture.h"
#include "iconv_text.h"
#include "library/book_extras.h"
#include "viewer/line_indicator.h"

namespace {

using enc::TEncoding;
using BookEncodingsTest = BookTest;

struct TCodePage {
  TEncoding encoding;
  const char* iconvName;
  const char* mark;  // on the bottom frame, left of the line indicator
};

const TCodePage kCodePages[] = {
    {TEncoding::Cp866, "CP866", ""},
    {TEncoding::Cp1251, "CP1251", " CP1251 "},
    {TEncoding::Koi8R, "KOI8-R", " KOI8-R "},
    {TEncoding::Utf8, "UTF-8", " UTF-8 "},
};

TEST_F(BookEncodingsTest, SmallBooksShowTheirLinesAsCp866Cells) {
  const struct {
    const char* name;
    const char* brk;  // nullptr: the book has no break
  } breaks[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}, {"no break", nullptr}};
  for (const TCodePage& page : kCodePages) {
    for (const auto& b : breaks) {
      for (bool tabs : {false, true}) {
        for (bool bom : {false, true}) {
          if (bom && page.encoding != TEncoding::Utf8) continue;
          SCOPED_TRACE(testing::Message()
                       << page.iconvName << ", " << b.name << (tabs ? ", tabs" : "") << (bom ? ", BOM" : ""));
          const std::string first = "Ёжик и ёж";
          const std::string second = std::string("ab") + (tabs ? "\t" : "") + "Жук";
          const bool unix = b.brk != nullptr && std::string_view(b.brk) == "\n";
          std::string utf8 = first;
          utf8 += b.brk != nullptr ? b.brk : " ";
          utf8 += second;
          if (b.brk != nullptr) utf8 += b.brk;
          std::string book = bom ? "\xEF\xBB\xBF" : "";
          book += Iconv(utf8, page.iconvName);
          TBookWindow* w = Open("BOOK.TXT", book);
          ASSERT_NE(w, nullptr);
          if (page.encoding == TEncoding::Utf8 || page.encoding == TEncoding::Cp866) {
            EXPECT_EQ(w->View->FoundEncoding(), page.encoding);
          }
          EXPECT_EQ(w->View->Wrapped(), w->View->FoundEncoding() != TEncoding::Cp866 || unix)
              << "the default wrap mode";
          w->View->SetEncoding(page.encoding);
          w->View->SetWrap(false);
          // Tabs expand in every book but a CP866 one with CR breaks.
          const bool glyph = !unix && page.encoding == TEncoding::Cp866;
          const std::string tab = !tabs ? "" : glyph ? "○" : "      ";
          const std::string shown = "ab" + tab + "Жук";
          if (b.brk != nullptr) {
            EXPECT_EQ(w->View->TotalLines(), 2);
            EXPECT_EQ(ViewRow(0), first);
            EXPECT_EQ(ViewRow(1), shown);
          } else {
            EXPECT_EQ(w->View->TotalLines(), 1);
            // "Ёжик и ёж ab" takes 12 columns: the tab goes on to column 16.
            const std::string joinedTab = !tabs ? "" : glyph ? "○" : "    ";
            EXPECT_EQ(ViewRow(0), first + " ab" + joinedTab + "Жук");
          }
          EXPECT_EQ(ViewRow(2), "");
          const int markWidth = static_cast<int>(cp866::FromUtf8(page.mark).size());
          EXPECT_EQ(Cells(63 - markWidth, kFrameRow, markWidth), page.mark);
          EXPECT_EQ(Cells(63 - 9, kFrameRow, 9 - markWidth),
                    std::string("═════════").substr(0, 3 * (9 - markWidth)))
              << "the frame left of the mark";
          app.DeskTop->Destroy(w);
        }
      }
    }
  }
}

// One character may become several cells, as … turns into three dots. The no-break space becomes a
// plain blank, and the various quotes fold to " or '.
TEST_F(BookEncodingsTest, TypographyCp866LacksShowsAsItsNearestText) {
  const struct {
    const char* iconvName;
    TEncoding encoding;
  } cases[] = {{"UTF-8", TEncoding::Utf8}, {"CP1251", TEncoding::Cp1251}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iconvName);
    TBookWindow* w = Open("T.TXT", Iconv("«Да» — сказал он… „нет“\u00a0– ’так‘\n", c.iconvName));
    ASSERT_NE(w, nullptr);
    w->View->SetEncoding(c.encoding);
    EXPECT_EQ(ViewRow(0), "\"Да\" - сказал он... \"нет\" - 'так'");
    app.DeskTop->Destroy(w);
  }
}

// 255 characters whatever their bytes: a UTF-8 line of 300 two-byte letters
// keeps 255 of them, and the line after it is whole.
TEST_F(BookEncodingsTest, ALineShowsItsFirst255CharactersWhateverTheirBytes) {
  // Every tenth letter is Я, the one at index 250 among them, so the last five shown, 250 to 254,
  // read Яжжжж. A cut at 255 bytes would end inside the 128th letter.
  std::string line;
  for (int i = 0; i < 300; ++i) line += i % 10 == 0 ? "Я" : "ж";
  TBookWindow* w = Open("U.TXT", line + "\nдальше\n");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View->Encoding(), TEncoding::Utf8);
  w->View->SetWrap(false);
  // The view is 78 cells wide, too narrow to show where the line is cut, so the line is fetched
  // and shaped directly and the shaped text is measured.
  std::vector<std::string> rows;
  w->View->Pager.FetchLines(0, rows);
  TShownLine shown;
  w->View->ShapeBookLine(0, rows[0], shown);
  EXPECT_EQ(shown.Text.size(), 255u);
  EXPECT_EQ(shown.Text.substr(250), cp866::FromUtf8("Яжжжж"));
  EXPECT_EQ(ViewRow(1), "дальше");
}

TEST_F(BookEncodingsTest, CtrlECyclesTheEncodingAndKeepsTheTopLine) {
  std::string book;
  for (int i = 0; i < 100; ++i) book += "строка " + std::to_string(i) + "\n";
  TBookWindow* w = Open("C.TXT", book, 40);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View->Encoding(), TEncoding::Utf8);
  Key(w, kbCtrlW);  // unwrapped, as the user chose
  ASSERT_FALSE(w->View->Wrapped());
  const TEncoding cycle[] = {TEncoding::Cp866, TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8,
                             TEncoding::Cp866};
  for (TEncoding e : cycle) {
    Key(w, kbCtrlE);
    EXPECT_EQ(w->View->Encoding(), e);
    EXPECT_EQ(w->View->TopLine(), 40);
    EXPECT_EQ(Cells(63, kFrameRow, 15), "[    40/   100]");
    const std::string mark =
        e == TEncoding::Cp866 ? "═══════" : " " + std::string(enc::EncodingName(e)) + " ";
    const int width = e == TEncoding::Cp866 ? 7 : static_cast<int>(mark.size());
    EXPECT_EQ(Cells(63 - width, kFrameRow, width), mark);
  }
  Key(w, kbCtrlE);
  Key(w, kbCtrlE);
  Key(w, kbCtrlE);
  EXPECT_EQ(w->View->Encoding(), TEncoding::Utf8);
  EXPECT_EQ(ViewRow(0), "строка 40");
}

// A DOS book taken for another code page wraps; set back to CP866 with
// Ctrl-E it stops, unless the user chose a wrap mode for it. A Unix text
// wraps in every encoding.
TEST_F(BookEncodingsTest, BackToCp866ABookWithCrBreaksStopsWrapping) {
  const std::string sentence =
      "В начале июля, в чрезвычайно жаркое время, под вечер, один молодой человек вышел из своей каморки.";
  const struct {
    const char* name;
    const char* brk;
    bool chosen;          // Ctrl-W pressed twice before: wrapping on, chosen
    bool wrappedAsCp866;  // after Ctrl-E to CP866
  } cases[] = {
      {"CR LF", "\r\n", false, false},
      {"CR", "\r", false, false},
      {"CR LF, wrap chosen", "\r\n", true, true},
      {"LF", "\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BookExtras.Clear();
    std::string book;
    for (int i = 0; i < 6; ++i) book += sentence + c.brk;
    TBookWindow* w = Open("W.TXT", Iconv(book, "CP1251"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->View->Encoding(), TEncoding::Cp1251);
    EXPECT_TRUE(w->View->Wrapped());
    if (c.chosen) {
      Key(w, kbCtrlW);
      Key(w, kbCtrlW);
    }
    Key(w, kbCtrlE);
    ASSERT_EQ(w->View->Encoding(), TEncoding::Cp866);
    EXPECT_EQ(w->View->Wrapped(), c.wrappedAsCp866);
    Key(w, kbCtrlE);
    Key(w, kbCtrlE);
    ASSERT_EQ(w->View->Encoding(), TEncoding::Utf8);
    EXPECT_TRUE(w->View->Wrapped()) << "another code page wraps again";
    app.DeskTop->Destroy(w);
  }
  BookExtras.Clear();
}

TEST_F(BookEncodingsTest, TheChosenEncodingIsRememberedForTheBook) {
  // The store outlives a window and the fixture does not reset it, so the test empties it at both
  // ends to stay apart from other tests.
  BookExtras.Clear();
  const std::string book = "строка\n";
  TBookWindow* w = Open("R.TXT", book);
  ASSERT_NE(w, nullptr);
  Key(w, kbCtrlE);
  Key(w, kbCtrlE);
  EXPECT_EQ(w->View->Encoding(), TEncoding::Cp1251);
  app.DeskTop->Destroy(w);
  EXPECT_EQ(BookExtras.Get(dir.Dir(), "R.TXT", "encoding"), "CP1251");
  w = OpenExisting("R.TXT");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->View->Encoding(), TEncoding::Cp1251);
  // The remembered choice changes only the encoding in use; detection still reports UTF-8 for the
  // same bytes.
  EXPECT_EQ(w->View->FoundEncoding(), TEncoding::Utf8);
  TBookWindow* other = Open("S.TXT", book);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->View->Encoding(), TEncoding::Utf8) << "another book keeps its own";
  BookExtras.Clear();
}

// The found one comes first; the others follow in their order.
TEST_F(BookEncodingsTest, TheCycleStartsFromTheFoundEncoding) {
  TBookWindow* w = Open("D.TXT", Iconv("Книга\r\n", "CP866"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View->FoundEncoding(), TEncoding::Cp866);
  // With CP866 found, KOI8-R is followed by UTF-8 as the last of the round, and the next press
  // wraps to CP866.
  w->View->SetEncoding(TEncoding::Koi8R);
  Key(w, kbCtrlE);
  EXPECT_EQ(w->View->Encoding(), TEncoding::Utf8);
  Key(w, kbCtrlE);
  EXPECT_EQ(w->View->Encoding(), TEncoding::Cp866);
  EXPECT_EQ(ViewRow(0), "Книга");
}

// A match given as bytes of the book's line lights the cells that show it.
TEST_F(BookEncodingsTest, AMatchIsHighlightedOnTheCellsThatShowItsBytes) {
  // Offset and length are bytes of the undecoded line, while firstCell and cells are screen cells.
  // In "жук и ёж" the two-byte letters put ё at byte 6 + 1 + 2 + 1 = 10 but at cell 6. The
  // three-byte ellipsis covers three cells because it is drawn as three dots.
  const struct {
    const char* name;
    std::string book;
    int offset, length;
    int firstCell, cells;
  } cases[] = {
      {"UTF-8 after Cyrillic", "жук и ёж\n", 10, 4, 6, 2},
      {"UTF-8 ellipsis", "да… и\n", 4, 3, 2, 3},
      {"Unix text after a tab", "a\tbc\n", 2, 2, 8, 2},
      {"CP866 CR LF: the bytes are the cells", "abc\tdef\r\n", 4, 3, 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBookWindow* w = Open("M.TXT", c.book);
    ASSERT_NE(w, nullptr);
    w->View->ShowMatch(0, c.offset, c.length);
    for (int x = 0; x < 12; ++x) {
      const bool lit = x >= c.firstCell && x < c.firstCell + c.cells;
      EXPECT_EQ(AttrAt(kViewX + x, kViewY), WindowAttr(lit ? 7 : 6)) << "cell " << x;
    }
    app.DeskTop->Destroy(w);
  }
}

// A search finds only what a line shows: unwrapped its first 255 characters
// (however many bytes they take), wrapped the whole line, with the match lit
// on the screen. One long line with "ЖУК" at a given character.
TEST_F(BookEncodingsTest, ASearchFindsOnlyTheShownTextOfALongLine) {
  const struct {
    const char* name;
    bool utf8Unix;     // else CP866 with CR breaks
    std::string lead;  // before the filler (a tab, in Unix text)
    const char* bom;   // before the book, not shown
  } books[] = {
      {"UTF-8 Unix text", true, "", ""},
      {"UTF-8 Unix text, tabs before", true, "\t\t", ""},
      {"UTF-8 Unix text with a byte-order mark", true, "", "\xEF\xBB\xBF"},
      {"CP866 CR", false, "", ""},
  };
  const struct {
    const char* pattern;
    bool caseSensitive;
    bool found;  // false: no line shows it
  } patterns[] = {{"ЖУК", true, true}, {"жук", false, true}, {"жук", true, false}};
  // The line holds the word in capitals and the filler lacks it, so "жук" matching case must fail
  // everywhere.
  const std::string filler = cp866::FromUtf8("мир да лад ");
  for (const auto& b : books) {
    // 252 is the last start at which the three letters fit in 255 characters, 253 the first at
    // which they do not.
    for (int at : {0, 250, 252, 253, 255, 260, 300, 1000}) {
      at = std::max(at, static_cast<int>(b.lead.size()));  // right after the tabs
      std::string line = b.lead;
      while (static_cast<int>(line.size()) < at) line += filler[line.size() % filler.size()];
      line.resize(static_cast<std::size_t>(at));
      // The line is built in CP866, where a byte is a character, so the start position counts
      // characters; conversion to UTF-8 comes afterwards.
      line += cp866::FromUtf8("ЖУК") + filler + filler;
      const std::string data = b.utf8Unix ? b.bom + cp866::ToUtf8(line) + "\nдальше\n" : line + "\rдальше\r";
      for (bool wrap : {false, true}) {
        for (const auto& p : patterns) {
          SCOPED_TRACE(testing::Message()
                       << b.name << ", at " << at << (wrap ? ", wrapped, " : ", unwrapped, ") << p.pattern
                       << (p.caseSensitive ? " matching case" : ""));
          TBookWindow* w = Open("L.TXT", data);
          ASSERT_NE(w, nullptr);
          ASSERT_EQ(w->View->Encoding(), b.utf8Unix ? TEncoding::Utf8 : TEncoding::Cp866);
          w->View->SetWrap(wrap);
          // A tab counts as one character against the 255, however many cells it covers.
          const bool shown = wrap || at + 3 <= 255;
          EXPECT_EQ(w->View->Search(cp866::FromUtf8(p.pattern), false, p.caseSensitive), p.found && shown);
          // The lit cells, row after row, read the match.
          std::string lit;
          for (int r = 0; r < kRows; ++r)
            for (int x = 0; x < 78; ++x)
              if (AttrAt(kViewX + x, kViewY + r) == WindowAttr(7)) lit += Cells(kViewX + x, kViewY + r, 1);
          // Two leading tabs cover 16 cells instead of 2, so a match at character 2 is lit from
          // cell 16. The sum matters only without wrapping: there a match at 250 is found but lies
          // right of the 78 cells, and nothing is lit.
          const int cell = at + (b.lead.empty() ? 0 : 16 - static_cast<int>(b.lead.size()));
          const bool onScreen = p.found && shown && (wrap || cell + 3 <= 78);
          EXPECT_EQ(lit, onScreen ? "ЖУК" : "");
          app.DeskTop->Destroy(w);
        }
      }
    }
  }
}

}  // namespace

// Latin letters with accents show as their base letters, and a search
// finds the text as it is shown, the match lit on its cells.
TEST_F(BookEncodingsTest, AccentedLatinLettersShowAndAreFoundAsTheirBaseLetters) {
  const std::string book = "Он уехал в Gênes, к Noël.\nDie Straße in Łódź\n";
  const struct {
    const char* pattern;
    bool caseSensitive;
    int row;
    const char* lit;  // the cells lit, as shown
  } cases[] = {
      {"Genes", true, 0, "Genes"}, {"noel", false, 0, "Noel"}, {"STRASSE", false, 1, "Strasse"},
      {"lodz", false, 1, "Lodz"},  {"Gênes", true, -1, ""},  // typed as '?', which the book does not show
                                                             // there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    TBookWindow* w = Open("A.TXT", book);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->View->Encoding(), TEncoding::Utf8);
    EXPECT_EQ(ViewRow(0), "Он уехал в Genes, к Noel.");
    EXPECT_EQ(ViewRow(1), "Die Strasse in Lodz");
    EXPECT_EQ(w->View->Search(cp866::FromUtf8(c.pattern), false, c.caseSensitive), c.row >= 0);
    std::string lit;
    int litRow = -1;
    for (int r = 0; r < kRows; ++r)
      for (int x = 0; x < 78; ++x)
        if (AttrAt(kViewX + x, kViewY + r) == WindowAttr(7)) {
          lit += Cells(kViewX + x, kViewY + r, 1);
          litRow = r + w->View->TopLine();
        }
    EXPECT_EQ(lit, c.lit);
    if (c.row >= 0) {
      EXPECT_EQ(litRow, c.row);
    }
    app.DeskTop->Destroy(w);
  }
}

// Tabs expand to the next multiple of 8 in every book but a CP866 one with
// CR breaks, which keeps the glyph; CR LF books in CP1251 and UTF-8 too.
TEST_F(BookEncodingsTest, TabsExpandInEveryBookButACp866OneWithCrBreaks) {
  const std::string body =
      "\t\t-- Абхазская пословица\r\n"
      "В начале июля, в чрезвычайно жаркое время, под вечер, один молодой человек вышел из своей "
      "каморки.\r\n";
  const struct {
    const char* iconvName;
    TEncoding encoding;
    const char* row;
  } cases[] = {
      {"CP1251", TEncoding::Cp1251, "                -- Абхазская пословица"},
      {"UTF-8", TEncoding::Utf8, "                -- Абхазская пословица"},
      {"KOI8-R", TEncoding::Koi8R, "                -- Абхазская пословица"},
      {"CP866", TEncoding::Cp866, "○○-- Абхазская пословица"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iconvName);
    TBookWindow* w = Open("T.TXT", Iconv(body, c.iconvName));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->View->Encoding(), c.encoding);
    EXPECT_EQ(ViewRow(0), c.row);
    app.DeskTop->Destroy(w);
  }
}

// A UTF-16 book with its byte-order mark, little- or big-endian, reads as a
// UTF-8 one: its lines shown, the frame mark " UTF-16 ", a search finding
// its words, and Ctrl-E passing through UTF-16 back to it.
TEST_F(BookEncodingsTest, Utf16BooksReadLikeUtf8) {
  BookExtras.Clear();
  const std::string text = "Война и мир\r\nТом первый, глава\tвторая\r\nКонец\r\n";
  for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
    SCOPED_TRACE(order);
    const std::string mark = std::string_view(order) == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
    TBookWindow* w = Open("U16.TXT", mark + Iconv(text, order));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->View->Encoding(), TEncoding::Utf16);
    EXPECT_EQ(w->View->TotalLines(), 3);
    EXPECT_EQ(ViewRow(0), "Война и мир");
    EXPECT_EQ(ViewRow(1), "Том первый, глава       вторая");
    EXPECT_NE(Cells(0, kFrameRow, 80).find(" UTF-16 "), std::string::npos);
    EXPECT_TRUE(w->View->Search(cp866::FromUtf8("КОНЕЦ"), false, false));
    std::string lit;
    for (int x = 0; x < 78; ++x)
      if (AttrAt(kViewX + x, kViewY + 2) == WindowAttr(7)) lit += Cells(kViewX + x, kViewY + 2, 1);
    EXPECT_EQ(lit, "Конец");
    const TEncoding cycle[] = {TEncoding::Cp866, TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8,
                               TEncoding::Utf16};
    for (TEncoding e : cycle) {
      Key(w, kbCtrlE);
      EXPECT_EQ(w->View->Encoding(), e);
    }
    EXPECT_EQ(ViewRow(0), "Война и мир");
    app.DeskTop->Destroy(w);
    BookExtras.Clear();
  }
}
