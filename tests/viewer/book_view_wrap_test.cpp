// Wrapped books in the book view: a long line on as many rows as it needs,
// scrolling by rows, End, Home, jumps, Back, bookmarks and a match across a
// row break, rewrapping on resize, the mode's frame mark and its memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "book_fixture.h"
#include "bookmarks/bookmark_commands.h"
#include "library/book_extras.h"
#include "platform/views/scroll_bar.h"

namespace {

using BookWrapTest = BookTest;

// Words "w000", "w001", ... from `first` to `last` joined by blanks: 15 of
// them fill a row of 78 cells (74 cells and a blank).
std::string Words(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) {
    char w[8];
    std::snprintf(w, sizeof w, "w%03d", i);
    if (!s.empty()) s += ' ';
    s += w;
  }
  return s;
}

// 25 lines "line i", but line 15 is 300 words, 20 rows at the view's width.
std::string Paragraphs(const char* brk = "\n") {
  std::string s;
  for (int i = 0; i < 25; ++i) s += (i == 15 ? Words(0, 299) : "line " + std::to_string(i)) + brk;
  return s;
}

class WrapTest : public BookWrapTest {
 protected:
  void SetUp() override { BookExtras.Clear(); }
  void TearDown() override {
    BookWrapTest::TearDown();
    BookExtras.Clear();
  }
  void ExpectTop(TBookWindow* w, std::int32_t line, int row) {
    EXPECT_EQ(w->View->TopLine(), line);
    EXPECT_EQ(w->View->TopRow(), row);
  }
};

TEST_F(WrapTest, ALongLineTakesTheRowsItNeedsAndTheViewScrollsByRows) {
  TBookWindow* w = Open("P.TXT", Paragraphs(), 14);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->View->Wrapped()) << "a Unix text wraps";
  EXPECT_EQ(w->View->RowsOf(15), 20);
  EXPECT_EQ(ViewRow(0), "line 14");
  EXPECT_EQ(ViewRow(1), Words(0, 14));
  EXPECT_EQ(ViewRow(2), Words(15, 29));
  Key(w, kbDown);
  ExpectTop(w, 15, 0);
  Key(w, kbDown);
  ExpectTop(w, 15, 1);
  EXPECT_EQ(ViewRow(0), Words(15, 29));
  EXPECT_EQ(Cells(63, kFrameRow, 15), "[    15/    25]") << "the line whose part is on top";
  Key(w, kbUp);
  Key(w, kbUp);
  ExpectTop(w, 14, 0);
  Key(w, kbPgDn);  // a page of 20 rows would pass the end, row 8 of line 15
  ExpectTop(w, 15, 8);
  EXPECT_EQ(ViewRow(0), Words(120, 134));
  Key(w, kbPgUp);  // 8 rows of line 15, then 12 lines
  ExpectTop(w, 3, 0);
  Key(w, kbPgDn);  // lines 3 to 14, then 8 rows of line 15
  ExpectTop(w, 15, 8);
  EXPECT_TRUE(w->View->HistoryEmpty()) << "rows and pages push nothing";
}

// End shows the last rows: 9 short lines after the long one and its last 12
// rows; the jumps put a line's first row on top, never past the end.
TEST_F(WrapTest, EndHomeJumpsAndBackWorkOnLines) {
  TBookWindow* w = Open("P.TXT", Paragraphs());
  ASSERT_NE(w, nullptr);
  Key(w, kbEnd);
  ExpectTop(w, 15, 8);
  EXPECT_EQ(ViewRow(0), Words(120, 134));
  EXPECT_EQ(ViewRow(11), Words(285, 299));
  EXPECT_EQ(ViewRow(20), "line 24");
  EXPECT_EQ(w->View->MaxTop(), 24) << "any line may be asked for; the view stops at its end";
  Key(w, kbDown);
  ExpectTop(w, 15, 8);
  Key(w, kbEnd);
  EXPECT_EQ(w->View->History.Count(), 1) << "End at the end pushes nothing";
  Key(w, kbHome);
  ExpectTop(w, 0, 0);
  Command(w, cmBack);
  ExpectTop(w, 15, 8);
  EXPECT_EQ(ViewRow(0), Words(120, 134)) << "Back returns to the very row";
  w->View->ScrollToLine(20);  // a bookmark's jump past the end's line
  ExpectTop(w, 15, 8);
  w->View->ScrollToLine(3);
  ExpectTop(w, 3, 0);
  EXPECT_EQ(ViewRow(0), "line 3");
}

TEST_F(WrapTest, BookmarkedRowsAndTheCurrentBookmarkFollowTheRowsShown) {
  TBookWindow* w = Open("P.TXT", Paragraphs(), 0, Marks({15, 16}));
  ASSERT_NE(w, nullptr);
  // Lines 0 to 14 and six rows of line 15: line 16 is not on the page.
  for (int r = 15; r < kRows; ++r) EXPECT_EQ(AttrAt(kViewX, kViewY + r), WindowAttr(8)) << "row " << r;
  EXPECT_EQ(AttrAt(kViewX, kViewY + 14), WindowAttr(6));
  const TBookmark* current = CurrentBookmark(*w->View);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Line, 15);
  w->View->ScrollToLine(16);
  ASSERT_NE(CurrentBookmark(*w->View), nullptr);
  EXPECT_EQ(CurrentBookmark(*w->View)->Line, 15) << "the end shows rows of line 15 again";
  auto marks = Marks({16});
  TBookWindow* v = Open("Q.TXT", Paragraphs(), 0, marks);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(CurrentBookmark(*v->View), nullptr) << "a bookmark on a line below the page's rows";
}

// The match "w014 w015" ends row 0 of line 15 and starts row 1; the blank of
// the break is not shown. A match in a row below the page comes to the top.
TEST_F(WrapTest, AFoundTextIsShownAcrossARowBreakAndMadeVisible) {
  TBookWindow* w = Open("P.TXT", Paragraphs());
  ASSERT_NE(w, nullptr);
  w->View->ShowMatch(15, 70, 9);
  ExpectTop(w, 15, 0);
  for (int x = 68; x < 76; ++x)
    EXPECT_EQ(AttrAt(kViewX + x, kViewY), WindowAttr(x >= 70 && x < 74 ? 7 : 6)) << "row 0, cell " << x;
  for (int x = 0; x < 6; ++x)
    EXPECT_EQ(AttrAt(kViewX + x, kViewY + 1), WindowAttr(x < 4 ? 7 : 6)) << "row 1, cell " << x;
  w->View->ShowMatch(15, 5 * 200, 4);  // "w200", on row 13 of the line: on the page
  ExpectTop(w, 15, 0);
  EXPECT_EQ(AttrAt(kViewX + 5 * 5, kViewY + 13), WindowAttr(7));

  // A line of 40 rows: its row 33 comes up as far as the end allows.
  TBookWindow* v = Open("X.TXT", Words(0, 599) + "\ntail\n");
  ASSERT_NE(v, nullptr);
  v->View->ShowMatch(0, 5 * 500, 4);
  ExpectTop(v, 0, 20);
  EXPECT_EQ(AttrAt(kViewX + 5 * 5, kViewY + 13), WindowAttr(7));
  EXPECT_EQ(ViewRow(20), "tail");
}

// The row holding the top row's first word, w015, comes to the top.
TEST_F(WrapTest, ResizingRewrapsKeepingTheTopRowsText) {
  TBookWindow* w = Open("P.TXT", Paragraphs(), 15);
  ASSERT_NE(w, nullptr);
  Key(w, kbDown);
  ExpectTop(w, 15, 1);
  w->ChangeBounds(TRect(0, 0, 60, 23));  // 58 cells: 11 words a row
  ExpectTop(w, 15, 1);
  EXPECT_EQ(w->View->RowsOf(15), 28);
  EXPECT_EQ(ViewRow(0).substr(0, 54), Words(11, 21));
  w->ChangeBounds(TRect(0, 0, 80, 23));
  ExpectTop(w, 15, 1);
  EXPECT_EQ(ViewRow(0), Words(15, 29)) << "back at the old width, the old row: no drift";
  w->ChangeBounds(TRect(0, 0, 60, 23));
  Key(w, kbEnd);
  ExpectTop(w, 15, 16);
}

TEST_F(WrapTest, CtrlWSwitchesAndTheChoiceIsRemembered) {
  TBookWindow* w = Open("P.TXT", Paragraphs());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Cells(59, kFrameRow, 4), " ◄┘ ");
  Key(w, kbCtrlW);
  EXPECT_FALSE(w->View->Wrapped());
  EXPECT_EQ(Cells(59, kFrameRow, 4), "════") << "no mark without wrapping";
  EXPECT_EQ(ViewRow(15), Words(0, 299).substr(0, 78));
  app.DeskTop->Destroy(w);
  EXPECT_EQ(BookExtras.Get(dir.Dir(), "P.TXT", "wrap"), "off");
  w = OpenExisting("P.TXT");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->View->Wrapped());
  Key(w, kbCtrlW);
  EXPECT_TRUE(w->View->Wrapped());
  EXPECT_EQ(BookExtras.Get(dir.Dir(), "P.TXT", "wrap"), "on");
}

// Near the end the unwrapped view stops at an earlier line: wrapping again
// without a move in between goes back to the very row, after a move it
// starts where the unwrapped view is.
TEST_F(WrapTest, CtrlWTwiceKeepsThePlaceNearTheEnd) {
  TBookWindow* w = Open("P.TXT", Paragraphs(), 15);
  ASSERT_NE(w, nullptr);
  Key(w, kbDown);
  Key(w, kbDown);
  ExpectTop(w, 15, 2);
  Key(w, kbCtrlW);
  ASSERT_FALSE(w->View->Wrapped());
  ASSERT_LT(w->View->TopLine(), 15) << "the last page of short lines starts earlier";
  Key(w, kbCtrlW);
  ExpectTop(w, 15, 2);
  EXPECT_EQ(ViewRow(0), Words(30, 44));
  Key(w, kbCtrlW);
  Key(w, kbUp);
  const std::int32_t moved = w->View->TopLine();
  Key(w, kbCtrlW);
  ExpectTop(w, moved, 0);
}

// A DOS book starts unwrapped, exactly as without the mode; wrapping it and
// back gives the same screen.
TEST_F(WrapTest, ACp866CrLfBookIsUnchangedWithWrappingOff) {
  TBookWindow* w = Open("D.TXT", Paragraphs("\r\n"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->View->Wrapped());
  std::vector<std::string> before;
  before.reserve(25);
  for (int y = 0; y < 25; ++y) before.push_back(Cells(0, y, 80));
  EXPECT_EQ(ViewRow(15), Words(0, 299).substr(0, 78));
  EXPECT_EQ(ViewRow(16), "line 16");
  Key(w, kbCtrlW);
  EXPECT_EQ(ViewRow(16), Words(15, 29));
  EXPECT_EQ(Cells(59, kFrameRow, 4), " ◄┘ ");
  Key(w, kbCtrlW);
  for (int y = 0; y < 25; ++y) EXPECT_EQ(Cells(0, y, 80), before[static_cast<std::size_t>(y)]) << "row " << y;
}

// Another encoding gives a line other cells, so its rows and the end of the
// book are found again. 150 words "жук": 19 a row in UTF-8 (8 rows), 11 a
// row read as CP866, where each letter shows as its two bytes (14 rows).
TEST_F(WrapTest, AnotherEncodingRewrapsAndMovesTheEnd) {
  std::string book = "начало\n";
  for (int i = 0; i < 150; ++i) book += i == 0 ? "жук" : " жук";
  book += "\n";
  for (int i = 0; i < 10; ++i) book += "конец " + std::to_string(i) + "\n";
  TBookWindow* w = Open("E.TXT", book);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View->Encoding(), enc::TEncoding::Utf8);
  EXPECT_EQ(w->View->RowsOf(1), 8);
  EXPECT_EQ(w->View->EndPos().Line, 0) << "19 rows fit the view";
  Key(w, kbCtrlE);
  ASSERT_EQ(w->View->Encoding(), enc::TEncoding::Cp866);
  EXPECT_EQ(w->View->RowsOf(1), 14);
  Key(w, kbEnd);  // 10 short lines and the last 11 rows of line 1
  ExpectTop(w, 1, 3);
  EXPECT_TRUE(ViewRow(20).ends_with(" 9")) << "the last line, shown as CP866 bytes, on the bottom row";
  Key(w, kbCtrlE);
  Key(w, kbCtrlE);
  Key(w, kbCtrlE);
  ASSERT_EQ(w->View->Encoding(), enc::TEncoding::Utf8);
  ExpectTop(w, 0, 0);  // the old top is past the new end
  EXPECT_EQ(ViewRow(0), "начало");
  EXPECT_EQ(ViewRow(18), "конец 9");
}

// A line of 32,000 characters, far longer than the 255 bytes of a line
// unwrapped and than the window's 64 KB in UTF-8, is shown whole.
TEST_F(WrapTest, ALineOf32000CharactersIsHandedWhole) {
  std::string line;
  for (int i = 0; i < 32000 - 1; ++i) line += "ж";
  line += "Я";
  TBookWindow* w = Open("L.TXT", "начало\n" + line + "\nконец\n");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->View->RowsOf(1), (32000 + 77) / 78);
  Key(w, kbEnd);
  EXPECT_EQ(ViewRow(20), "конец");
  std::string last;
  for (int i = 0; i < 32000 % 78 - 1; ++i) last += "ж";
  EXPECT_EQ(ViewRow(19), last + "Я");
}

// Wrapped, the scroll bar follows the place in the book's bytes: paging
// through one long paragraph moves it, the line indicator keeps naming the
// paragraph's line, and moving the bar moves the rows: arrows and the wheel
// by rows, the page areas by pages, a drag to the place it stands for.
TEST_F(WrapTest, TheScrollBarFollowsThePlaceInsideAParagraph) {
  std::string book = "start\n" + Words(0, 2999) + "\n";
  for (int i = 0; i < 5; ++i) book += "end " + std::to_string(i) + "\n";
  TBookWindow* w = Open("P.TXT", book);
  ASSERT_NE(w, nullptr);
  TBookView* v = w->View;
  TScrollBar* bar = v->VScrollBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Value, 0);
  int value = bar->Value;
  for (int i = 0; i < 5; ++i) {
    Key(w, kbPgDn);
    EXPECT_GT(bar->Value, value) << "page " << i;
    value = bar->Value;
  }
  EXPECT_EQ(v->TopLine(), 1);
  EXPECT_EQ(v->TopRow(), 5 * 20 - 1);
  EXPECT_EQ(Cells(63, kFrameRow, 15), "[     1/     7]");
  EXPECT_GT(bar->ThumbPos(), 1);

  const int row = v->TopRow();
  bar->SetValue(bar->Value + 1);  // the arrow
  EXPECT_EQ(v->TopRow(), row + 1);
  bar->SetValue(bar->Value - 3);  // a notch of the wheel
  EXPECT_EQ(v->TopRow(), row - 2);
  bar->SetValue(bar->Value + TBookView::kBarPage);
  EXPECT_EQ(v->TopRow(), row - 2 + 20);

  // Half-way through the bytes: about the paragraph's middle row (of 221),
  // the thumb where the drag left it.
  bar->SetValue(TBookView::kBarScale / 2);
  EXPECT_EQ(v->TopLine(), 1);
  EXPECT_NEAR(v->TopRow(), 105, 5);
  EXPECT_LE(std::abs(bar->Value - TBookView::kBarScale / 2), TBookView::kBarScale / 200);
  bar->SetValue(TBookView::kBarScale);
  EXPECT_EQ(v->TopLine(), v->EndPos().Line);
  EXPECT_EQ(v->TopRow(), v->EndPos().Row);
  EXPECT_EQ(ViewRow(20), "end 4");
  Key(w, kbHome);
  EXPECT_EQ(bar->Value, 0);
}

}  // namespace
