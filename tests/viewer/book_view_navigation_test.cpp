// The ways through a long book as the user drives them in a book window:
// the search backwards, the ё = е box, the contents list and the list of
// every match, with their jumps and the back history they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "book_fixture.h"
#include "library/book_extras.h"
#include "platform/dialogs/dialog.h"
#include "viewer/lines_dialog.h"

namespace {

// Adds a way to look at a dialog that is already closed when Command returns: its screen is copied
// while it waits for a key, and the test examines the copy afterwards.
class NavigationTest : public BookTest {
 protected:
  // BookExtras is global and holds remembered settings, so it is emptied on both sides of a test;
  // otherwise a box ticked in one would alter the next.
  NavigationTest() { BookExtras.Clear(); }
  ~NavigationTest() override { BookExtras.Clear(); }

  // Keeps the screen as the dialog that waits for keys shows it, then types
  // `keys` into it.
  void CaptureThen(std::vector<std::uint16_t> keys) {
    shown_.clear();
    // The hook runs after this call has returned, so the keys live in a member and not in the
    // parameter.
    keys_ = std::move(keys);
    // Call this before the command that opens the dialog. Keys already pushed are used up first,
    // so they can answer an earlier dialog before the capture happens.
    term.OnEmpty([this](TMemoryTerminal& t) {
      // The script runs empty again once `keys` are used; the copy already taken stays, and the
      // keys are not typed twice.
      if (!shown_.empty()) return;
      for (int y = 0; y < 25; ++y) {
        shown_.push_back(app.Screen.RowUtf8(y));
        for (int x = 0; x < 80; ++x)
          attrs_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = app.Screen.At(x, y).Attr;
      }
      // The keys go in only after the copy is complete, because they may move the focus or close
      // the dialog.
      for (std::uint16_t k : keys_) t.PushKey(k);
    });
  }
  std::string Shown() const {
    std::string s;
    for (const std::string& row : shown_) s += row + "\n";
    return s;
  }
  // The row of the captured screen that holds `text`, or -1.
  int RowWith(std::string_view text) const {
    // Rows are searched from the top as UTF-8, so a text that occurs twice gives its upper row.
    for (std::size_t y = 0; y < shown_.size(); ++y)
      if (shown_[y].find(text) != std::string::npos) return static_cast<int>(y);
    return -1;
  }
  const std::string& Row(int y) const { return shown_.at(static_cast<std::size_t>(y)); }
  // Reads the captured screen by cell, unlike AttrAt of the fixture, which reads the screen as it
  // is now.
  std::uint8_t Attr(int x, int y) const {
    return attrs_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  }
  std::vector<std::string> shown_;
  std::array<std::array<std::uint8_t, 80>, 25> attrs_{};
  std::vector<std::uint16_t> keys_;
};

// A novel: part headings on lines 0 and 200, chapters on 2, 100, 202, 300,
// text in between.
std::string Novel() {
  std::string s;
  for (int i = 0; i < 400; ++i) {
    std::string line = "text " + std::to_string(i);
    if (i == 0) line = "ЧАСТЬ ПЕРВАЯ";
    if (i == 200) line = "ЧАСТЬ ВТОРАЯ";
    if (i == 2 || i == 202) line = "Глава 1";
    if (i == 100 || i == 300) line = "Глава 2";
    // Blank lines set every heading apart from the text around it.
    if (i == 1 || i == 3 || i == 99 || i == 101 || i == 199 || i == 201 || i == 203 || i == 299 || i == 301)
      line.clear();
    // CP866 with CR LF opens unwrapped, so the line numbers used here are also the view's line
    // numbers.
    s += cp866::FromUtf8(line) + "\r\n";
  }
  return s;
}

// "яблоко" on lines 120, 200 and 250 of 300.
std::string Apples() {
  std::string s;
  for (int i = 0; i < 300; ++i)
    s += (i == 120 || i == 200 || i == 250 ? cp866::FromUtf8("и яблоко") : "line " + std::to_string(i)) +
         "\r\n";
  return s;
}

TEST_F(NavigationTest, SearchBackwardsFindsTheNearestEarlierLineThenStops) {
  // 300 lines less the 21 rows of the view make 279 the last possible top line.
  TBookWindow* w = Open("A.TXT", Apples(), 279);  // the end of the book
  ASSERT_NE(w, nullptr);
  // The search commands take their text from this global, so no dialog has to be answered. The
  // capitals match the small letters in the book because case is ignored by default.
  SearchData.Text = cp866::FromUtf8("ЯБЛОКО");
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 250);
  EXPECT_EQ(w->View->History.Slots[0], 279);
  // The line is "и яблоко", so the match starts two cells in.
  EXPECT_EQ(AttrAt(kViewX + 2, kViewY), WindowAttr(7)) << "the match is highlighted";
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 200);
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 120);
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 120) << "nothing earlier: the view stays";
  // Three jumps left three entries; the search that found nothing added none.
  EXPECT_EQ(w->View->History.Count(), 3);
  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 200) << "Find next keeps going forwards";
}

TEST_F(NavigationTest, SearchBackwardsFromTheMiddleAfterAFailedSearch) {
  TBookWindow* w = Open("A.TXT", Apples(), 260);
  ASSERT_NE(w, nullptr);
  SearchData.Text = cp866::FromUtf8("яблоко");
  Command(w, cmFindAgain);  // nothing after 260
  ASSERT_TRUE(w->View->SearchFailed);
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 250);
  EXPECT_FALSE(w->View->SearchFailed) << "a match found backwards lets Find next go on";
  // The failed search left no entry, so one step back undoes the backwards jump.
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 260);

  SearchData.Text.clear();
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 260) << "no text, no search";
  w->View->ScrollToLine(0);
  SearchData.Text = "line";
  Command(w, cmFindBack);
  EXPECT_EQ(w->View->TopLine(), 0) << "nothing before the first line";
}

TEST_F(NavigationTest, TheYoBoxIsTickedRememberedAndUsed) {
  std::string book;
  for (int i = 0; i < 100; ++i) book += (i == 30 ? cp866::FromUtf8("ёлка") : "x") + "\r\n";
  TBookWindow* w = Open("Y.TXT", book);
  ASSERT_NE(w, nullptr);
  // Keys are queued before the command, since Command does not return until the dialog has closed.
  term.PushText("елка");
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(w->View->TopLine(), 0) << "off by default: е is not ё";
  // The choice is stored when the dialog is accepted, even though this search found nothing.
  EXPECT_EQ(BookExtras.Setting(kYoAsYeSetting), "off");

  // "~Ё~ = Е": Alt with the key of Ё ticks it.
  term.PushKey(kbAltBackquote);
  term.PushKey(kbEnter);
  // The text is not typed again: the dialog still holds it from the first search.
  Command(w, cmFindText);
  EXPECT_EQ(SearchData.YoAsYe, 1);
  EXPECT_EQ(w->View->TopLine(), 30);
  EXPECT_EQ(BookExtras.Setting(kYoAsYeSetting), "on") << "kept for the next run";

  // Stands in for a restart: the choices in memory are reset and then read back from BookExtras.
  SearchData = TSearchData{};
  LoadSearchChoices();
  EXPECT_EQ(SearchData.YoAsYe, 1) << "the next run starts with it ticked";
}

TEST_F(NavigationTest, TheContentsShowTheHeadingOfTheTopLineAndJump) {
  TBookWindow* w = Open("N.TXT", Novel(), 150);
  ASSERT_NE(w, nullptr);
  CaptureThen({kbDown, kbEnter});
  Command(w, cmContents);
  term.OnEmpty(nullptr);
  const int title = RowWith("Содержание");
  ASSERT_GE(title, 0) << Shown();
  // Parts at the left, chapters two blanks in, each with its line at the
  // right; the heading that holds line 150 is focused.
  const int first = RowWith("ЧАСТЬ ПЕРВАЯ");
  ASSERT_GT(first, title) << Shown();
  EXPECT_NE(Row(first).find(" ЧАСТЬ ПЕРВАЯ "), std::string::npos);
  EXPECT_NE(Row(first + 1).find("   Глава 1 "), std::string::npos) << Shown();
  EXPECT_NE(Row(first + 2).find("   Глава 2 "), std::string::npos);
  EXPECT_NE(Row(first + 2).find(" 100 "), std::string::npos) << Shown();
  const int focusedRow = first + 2;
  // Rows are compared with each other instead of with fixed colours, so the check does not depend
  // on the palette.
  EXPECT_NE(Attr(8, focusedRow), Attr(8, first + 1)) << "Глава 2 of the first part is focused";
  EXPECT_EQ(Attr(8, first), Attr(8, first + 1));
  // Down, Enter: the second part.
  EXPECT_EQ(w->View->TopLine(), 200);
  EXPECT_EQ(w->View->History.Slots[0], 150);
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 150);
}

TEST_F(NavigationTest, TheContentsFollowTheTopLineAndEscLeavesTheView) {
  TBookWindow* w = Open("N.TXT", Novel(), 0);
  ASSERT_NE(w, nullptr);
  struct TCase {
    std::int32_t top;
    const char* focused;  // the heading's text and line
    std::int32_t line;
  };
  const TCase cases[] = {
      {0, "ЧАСТЬ ПЕРВАЯ", 0}, {1, "ЧАСТЬ ПЕРВАЯ", 0}, {2, "Глава 1", 2},
      {99, "Глава 1", 2},     {100, "Глава 2", 100},  {179, "ЧАСТЬ ПЕРВАЯ", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.top);
    w->View->ScrollToLine(c.top);
    std::vector<THeading> headings;
    // Emptied so that the check after Esc sees only what the contents command left.
    w->View->History.Clear();
    CaptureThen({kbEsc});
    Command(w, cmContents);
    term.OnEmpty(nullptr);
    const int row = RowWith(c.line >= 0 ? std::string(c.focused) + " " : std::string("Глава 2"));
    ASSERT_GE(row, 0) << Shown();
    EXPECT_EQ(w->View->TopLine(), c.top) << "Esc leaves the view as it was";
    EXPECT_TRUE(w->View->HistoryEmpty());
    const int index = HeadingOfLine(w->View->Contents.Headings, c.top);
    if (c.line >= 0) {
      ASSERT_GE(index, 0);
      EXPECT_EQ(w->View->Contents.Headings[static_cast<std::size_t>(index)].Line, c.line);
    }
  }
  EXPECT_EQ(HeadingOfLine(w->View->Contents.Headings, 250), 4) << "the second part's first chapter";
}

TEST_F(NavigationTest, ABookWithoutHeadingsSaysSo) {
  TBookWindow* w = Open("P.TXT", NumberedBook(100), 10);
  ASSERT_NE(w, nullptr);
  CaptureThen({kbEnter});
  Command(w, cmContents);
  term.OnEmpty(nullptr);
  EXPECT_GE(RowWith("Оглавление не найдено"), 0) << Shown();
  EXPECT_EQ(w->View->TopLine(), 10);
}

TEST_F(NavigationTest, AStructuredBookGivesItsOwnHeadings) {
  TBookWindow* w = Open("S.TXT", NumberedBook(100), 50);
  ASSERT_NE(w, nullptr);
  // The numbered lines yield no headings of their own, as the test above shows, so whatever is
  // listed must come from here. The middle number is the level, and level 2 is indented.
  w->View->SetOwnHeadings({THeading{10, 1, std::string("Первая"_866)},
                           THeading{40, 2, std::string("Вторая"_866)},
                           THeading{60, 2, std::string("Третья"_866)}});
  CaptureThen({kbDown, kbEnter});
  Command(w, cmContents);
  term.OnEmpty(nullptr);
  EXPECT_GE(RowWith("   Вторая"), 0) << Shown();
  EXPECT_EQ(w->View->TopLine(), 60) << "from Вторая, which holds line 50, one down";
}

// The sample FB2 and EPUB books list their own headings: Down and Enter
// bring the second to the top of the window.
TEST_F(NavigationTest, TheSampleStructuredBooksListTheirOwnHeadings) {
  for (const char* name : {"REKA.FB2", "REKA.EPUB"}) {
    SCOPED_TRACE(name);
    // Binary mode matters for the EPUB, a zip archive that newline translation would damage.
    std::ifstream in(std::string(KP_SOURCE_DIR) + "/books/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened reads as empty, so the test stops here and not at a puzzling
    // later check.
    ASSERT_FALSE(bytes.str().empty());
    TBookWindow* w = Open(name, bytes.str());
    ASSERT_NE(w, nullptr);
    const std::vector<THeading> own = GivenHeadings(w->View->Headings());
    ASSERT_GE(own.size(), 2u);
    CaptureThen({kbDown, kbEnter});
    Command(w, cmContents);
    term.OnEmpty(nullptr);
    // Twenty bytes are ten Cyrillic letters, enough to recognise the heading without relying on
    // its whole length being shown.
    EXPECT_GE(RowWith(cp866::ToUtf8(own[1].Text).substr(0, 20)), 0) << Shown();
    // The view cannot scroll past MaxTop, so a heading near the end may not reach the top row.
    EXPECT_EQ(w->View->TopLine(), std::min(own[1].Line, w->View->MaxTop()));
    EXPECT_EQ(w->View->History.Count(), 1);
    app.DeskTop->Destroy(w);
  }
}

// "яблоко" on every 10th line of 1000, the word at a different place in each.
std::string Orchard() {
  std::string s;
  for (int i = 0; i < 1000; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i % 10 == 5)
      line = std::string(static_cast<std::size_t>(i % 7), '-') + cp866::FromUtf8(" Яблоко ") + line;
    s += line + "\r\n";
  }
  return s;
}

TEST_F(NavigationTest, FindAllListsEveryMatchInBookOrderAndOpensTheChosenOne) {
  TBookWindow* w = Open("O.TXT", Orchard(), 500);
  ASSERT_NE(w, nullptr);
  term.PushText("яблоко");
  term.PushKey(kbEnter);
  CaptureThen({kbDown, kbDown, kbDown, kbDown, kbEnter});  // the fifth
  Command(w, cmFindAll);
  term.OnEmpty(nullptr);
  EXPECT_GE(RowWith("Найдено строк: 100"), 0) << Shown();
  const int first = RowWith(" Яблоко line 5 ");
  ASSERT_GE(first, 0) << Shown();
  EXPECT_NE(Row(first + 1).find("Яблоко line 15 "), std::string::npos) << Shown();
  EXPECT_NE(Row(first + 1).find(" 15 "), std::string::npos);
  // The match is marked: its cells differ from the rest of the row.
  const std::string& row = Row(first + 1);
  // find gives a byte offset in UTF-8. Turning the part before the match back into CP866 leaves
  // one byte per cell, so its size is the column.
  const int at = static_cast<int>(cp866::FromUtf8(row.substr(0, row.find("Яблоко"))).size());
  // The word fills cells at to at + 5. The cell at - 2 is the dash before it and at + 7 the first
  // letter of "line", both outside the mark.
  EXPECT_NE(Attr(at, first + 1), Attr(at - 2, first + 1));
  EXPECT_EQ(Attr(at + 5, first + 1), Attr(at, first + 1));
  EXPECT_NE(Attr(at + 7, first + 1), Attr(at, first + 1));
  EXPECT_EQ(Attr(at + 7, first + 1), Attr(at - 2, first + 1));
  // On the focused row the mark takes the normal colour.
  const std::string& focusedRow = Row(first);
  const int at0 = static_cast<int>(cp866::FromUtf8(focusedRow.substr(0, focusedRow.find("Яблоко"))).size());
  EXPECT_EQ(Attr(at0, first), Attr(at - 2, first + 1));
  EXPECT_NE(Attr(at0 - 2, first), Attr(at0, first));
  // Enter on the fifth: line 45, highlighted, and Back returns.
  EXPECT_EQ(w->View->TopLine(), 45);
  // 45 % 7 is 3, so three dashes and a blank put the word at column 4 of the view.
  EXPECT_EQ(AttrAt(kViewX + 45 % 7 + 1, kViewY), WindowAttr(7));
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 500);
}

TEST_F(NavigationTest, FindAllWithNoMatchSaysSoAndEscLeavesTheView) {
  TBookWindow* w = Open("O.TXT", Orchard(), 500);
  ASSERT_NE(w, nullptr);
  term.PushText("груша");
  term.PushKey(kbEnter);
  CaptureThen({kbEnter});
  Command(w, cmFindAll);
  term.OnEmpty(nullptr);
  EXPECT_GE(RowWith("Текст не найден"), 0) << Shown();
  EXPECT_TRUE(w->View->SearchFailed);
  SearchData.Text = cp866::FromUtf8("яблоко");
  term.PushKey(kbEnter);
  // The focus moves before Esc, so the test shows that a moved selection is dropped too.
  CaptureThen({kbDown, kbEsc});
  Command(w, cmFindAll);
  term.OnEmpty(nullptr);
  EXPECT_EQ(w->View->TopLine(), 500);
  EXPECT_TRUE(w->View->HistoryEmpty());
  // Finding matches is enough to clear the flag, even when none of them is opened.
  EXPECT_FALSE(w->View->SearchFailed) << "matches were found: Find next goes on from the top line";
}

}  // namespace
