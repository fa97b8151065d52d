// The search and go-to-line dialogs as the user drives them: what they
// show, what confirming and cancelling do to the view, the shared search
// record, and the back history they leave.
#include <gtest/gtest.h>

#include <memory>

#include "book_fixture.h"
#include "viewer/pager_sources.h"

namespace {

using SearchDialogTest = BookTest;

// A 300-line book with words in mixed case.
std::string FruitBook() {
  std::string s;
  for (int i = 0; i < 300; ++i) {
    std::string line = "line " + std::to_string(i);
    if (i == 120) line = cp866::FromUtf8("Яблоко упало");
    if (i == 200) line = cp866::FromUtf8("и ещё одно яблоко");
    s += line + "\r\n";
  }
  return s;
}

TEST_F(SearchDialogTest, ConfirmedSearchJumpsPushesAndFindNextGoesOn) {
  TBookWindow* w = Open("F.TXT", FruitBook(), 10);
  ASSERT_NE(w, nullptr);
  term.PushText("ЯБЛОКО");
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(SearchData.Text, cp866::FromUtf8("ЯБЛОКО"));
  EXPECT_EQ(w->View->TopLine(), 120);
  EXPECT_EQ(w->View->History.Slots[0], 10);
  EXPECT_FALSE(w->View->SearchFailed);

  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 200);
  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 200) << "no wrap";
  EXPECT_TRUE(w->View->SearchFailed);
  EXPECT_EQ(w->View->History.Count(), 2);

  // While the search has failed, Find next does nothing even with a text
  // that would match; a confirmed dialog starts again from the top line.
  w->View->ScrollToLine(0);
  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 0);
  term.PushKey(kbEnter);  // the dialog opens with the last text
  Command(w, cmFindText);
  EXPECT_EQ(w->View->TopLine(), 120);
  EXPECT_FALSE(w->View->SearchFailed);
}

TEST_F(SearchDialogTest, CaseBoxAndTheTopLine) {
  TBookWindow* w = Open("F.TXT", FruitBook(), 120);
  ASSERT_NE(w, nullptr);
  // "Учесть ~р~егистр": Alt with the key of р (H) ticks it.
  term.PushText("яблоко");
  term.PushKey(kbAltH);
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(SearchData.CaseSensitive, 1);
  EXPECT_EQ(w->View->TopLine(), 200) << "the capital on line 120 does not match";

  // A match on the top line is found there and still pushes the old line.
  SearchData = TSearchData{cp866::FromUtf8("ещё"), 0};
  w->View->History.Clear();
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(w->View->TopLine(), 200);
  EXPECT_EQ(w->View->History.Count(), 1);
}

// The history indicator counts the line a search left at once, not only at
// the next redraw; the match stays highlighted.
TEST_F(SearchDialogTest, TheHistoryIndicatorCountsTheLineASearchLeft) {
  TBookWindow* w = Open("F.TXT", FruitBook(), 10);
  ASSERT_NE(w, nullptr);
  constexpr int kFirstDigit = 3;
  term.PushText("яблоко");
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  ASSERT_EQ(w->View->TopLine(), 120);
  EXPECT_EQ(AttrAt(kFirstDigit, kFrameRow), WindowAttr(3)) << "one stored position after the search";
  EXPECT_EQ(AttrAt(kFirstDigit + 1, kFrameRow), WindowAttr(1));
  EXPECT_EQ(AttrAt(kViewX, kViewY), WindowAttr(7)) << "the match is still highlighted";
  Command(w, cmFindAgain);
  ASSERT_EQ(w->View->TopLine(), 200);
  EXPECT_EQ(AttrAt(kFirstDigit + 1, kFrameRow), WindowAttr(3)) << "two after Find next";
}

TEST_F(SearchDialogTest, CancelChangesNothing) {
  TBookWindow* w = Open("F.TXT", FruitBook(), 5);
  ASSERT_NE(w, nullptr);
  SearchData.Text = "line";
  term.PushText("яблоко");
  term.PushKey(kbEsc);
  Command(w, cmFindText);
  EXPECT_EQ(SearchData.Text, "line");
  EXPECT_EQ(w->View->TopLine(), 5);
  EXPECT_TRUE(w->View->HistoryEmpty());
}

TEST_F(SearchDialogTest, AnEmptyTextConfirmedFindsNothingAndStopsFindNext) {
  TBookWindow* w = Open("F.TXT", FruitBook(), 5);
  ASSERT_NE(w, nullptr);
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_TRUE(w->View->SearchFailed);
  EXPECT_EQ(w->View->TopLine(), 5);
  EXPECT_TRUE(w->View->HistoryEmpty());
  SearchData.Text = "line";
  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 5) << "Find next does nothing until a new search is confirmed";
}

TEST_F(SearchDialogTest, DialogShowsTitleControlsAndTheSearchText) {
  TBookWindow* w = Open("F.TXT", FruitBook());
  ASSERT_NE(w, nullptr);
  SearchData.Text = "abc";
  std::string shown;
  std::string titleRow;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (!shown.empty()) return;
    for (int y = 0; y < 25; ++y) shown += app.Screen.RowUtf8(y) + "\n";
    titleRow = app.Screen.RowUtf8(8);
    t.PushKey(kbEsc);
  });
  Command(w, cmFindText);
  term.OnEmpty(nullptr);
  // The dialog is the view's extent shrunk by 5 and 7: (5, 7)-(73, 14) on
  // the desktop, screen rows 8 to 14.
  EXPECT_NE(titleRow.find("Поиск"), std::string::npos) << shown;
  EXPECT_NE(shown.find("abc"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[ ] Учесть регистр"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Отмена"), std::string::npos) << shown;
}

TEST_F(SearchDialogTest, FindNextInASingleLineBookAfterItsMatchStays) {
  TBookWindow* w = Open("ONE.TXT", "just one line\r\n");
  ASSERT_NE(w, nullptr);
  SearchData.Text = "one";
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(w->View->TopLine(), 0);
  EXPECT_FALSE(w->View->SearchFailed);
  Command(w, cmFindAgain);
  EXPECT_TRUE(w->View->SearchFailed);
  EXPECT_EQ(w->View->TopLine(), 0);
}

TEST_F(SearchDialogTest, AMatchInTheLastScreenfulIsFoundAgainFromMaxTopPlusOne) {
  TBookWindow* w = Open("F.TXT", FruitBook());
  ASSERT_NE(w, nullptr);
  // MaxTop is 279; "line 295" lies below it.
  SearchData.Text = "line 295";
  term.PushKey(kbEnter);
  Command(w, cmFindText);
  EXPECT_EQ(w->View->TopLine(), 279);
  Command(w, cmFindAgain);
  EXPECT_EQ(w->View->TopLine(), 279);
  EXPECT_FALSE(w->View->SearchFailed);
  EXPECT_EQ(w->View->History.Count(), 2);
}

TEST_F(SearchDialogTest, GoToLineJumpsPushesAndBackReturns) {
  TBookWindow* w = Open("G.TXT", NumberedBook(1000), 7);
  ASSERT_NE(w, nullptr);
  term.PushText("979");  // MaxTop
  term.PushKey(kbEnter);
  Command(w, cmGoToLine);
  EXPECT_EQ(w->View->TopLine(), 979);
  EXPECT_EQ(w->View->History.Slots[0], 7);
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 7);
}

TEST_F(SearchDialogTest, GoToLineWithTheCurrentLinePushesNothing) {
  TBookWindow* w = Open("G.TXT", NumberedBook(1000), 7);
  ASSERT_NE(w, nullptr);
  term.PushKey(kbEnter);  // the dialog opens showing 7
  Command(w, cmGoToLine);
  EXPECT_EQ(w->View->TopLine(), 7);
  EXPECT_TRUE(w->View->HistoryEmpty());
}

TEST_F(SearchDialogTest, GoToLineRefusesMaxTopPlusOne) {
  TBookWindow* w = Open("G.TXT", NumberedBook(1000), 7);
  ASSERT_NE(w, nullptr);
  term.PushText("980");
  term.PushKey(kbEnter);  // refused: the range message
  term.PushKey(kbEnter);  // closes the message; the dialog stays
  term.PushKey(kbEsc);
  Command(w, cmGoToLine);
  EXPECT_EQ(w->View->TopLine(), 7);
  EXPECT_TRUE(w->View->HistoryEmpty());
}

TEST_F(SearchDialogTest, GoToLineShowsTheWholeNumberOfALongBook) {
  // Up to five digits the field keeps its seven cells; longer numbers
  // widen it by a cell a digit.
  struct TCase {
    std::int32_t top;
    const char* field;  // the field's cells: screen row 10 from column 41
  };
  const TCase cases[] = {
      {99999, " 99999 "},
      {123456, " 123456 "},
      {1234567, " 1234567 "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.top);
    auto source = std::make_unique<TRepeatSource>("x\r", c.top + kRows, "x");
    auto* w = new TBookWindow(TRect(0, 0, 80, 23), "BIG.TXT", dir.Dir(), "Книга"_866, c.top, nullptr, 1,
                              std::move(source));
    ASSERT_TRUE(w->Valid(cmValid));
    app.DeskTop->Insert(w);
    ASSERT_EQ(w->View->TopLine(), c.top);
    std::string row;
    term.OnEmpty([&](TMemoryTerminal& t) {
      if (!row.empty()) return;
      row = Cells(41, 10, static_cast<int>(std::string_view(c.field).size()));
      t.PushKey(kbEsc);
    });
    Command(w, cmGoToLine);
    term.OnEmpty(nullptr);
    EXPECT_EQ(row, c.field);
    app.DeskTop->Destroy(w);
    RecentBooks.FreeAll();
  }
}

TEST_F(SearchDialogTest, TheSearchRecordIsSharedByAllWindows) {
  TBookWindow* a = Open("A.TXT", FruitBook());
  ASSERT_NE(a, nullptr);
  term.PushText("яблоко");
  term.PushKey(kbEnter);
  Command(a, cmFindText);
  TBookWindow* b = Open("B.TXT", FruitBook());
  ASSERT_NE(b, nullptr);
  Command(b, cmFindAgain);
  EXPECT_EQ(b->View->TopLine(), 120) << "Find next in another window uses the same text";
}

}  // namespace
