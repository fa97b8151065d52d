// The book view on the in-memory terminal: rows, colours of text,
// bookmarks and a found text, the reading keys and their limits, the line
// and history indicators, and the commands it enables.
#include <gtest/gtest.h>

#include "book_fixture.h"
#include "viewer/history_indicator.h"
#include "viewer/line_indicator.h"

namespace {

using BookViewTest = BookTest;

TEST_F(BookViewTest, DrawsLinesTextColourBookmarkedRowsAndTheLineIndicator) {
  // Bookmarks on the top row, the bottom row and one line below the page.
  TBookWindow* w = Open("A.TXT", NumberedBook(100), 0, Marks({0, 20, 21, 20}));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ViewRow(0), "line 0");
  EXPECT_EQ(ViewRow(20), "line 20");
  for (int r = 0; r < kRows; ++r) {
    const std::uint8_t expected = WindowAttr(r == 0 || r == 20 ? 8 : 6);
    EXPECT_EQ(AttrAt(kViewX, kViewY + r), expected) << "row " << r;
    EXPECT_EQ(AttrAt(kViewX + 77, kViewY + r), expected) << "blanks of row " << r;
  }
  // Fifteen cells from column 63: a bracket, the top line in six cells (64 to 69), the slash at
  // 70, the line count in six cells and a bracket. The colour checks below rely on these columns.
  EXPECT_EQ(Cells(63, kFrameRow, 15), "[     0/   100]");
  EXPECT_EQ(AttrAt(63, kFrameRow), WindowAttr(2)) << "bracket: active frame";
  EXPECT_EQ(AttrAt(69, kFrameRow), WindowAttr(3)) << "number: frame icons";
  EXPECT_EQ(AttrAt(70, kFrameRow), WindowAttr(2)) << "slash";
  Key(w, kbEnd);
  EXPECT_EQ(Cells(63, kFrameRow, 15), "[    79/   100]");
  EXPECT_EQ(ViewRow(20), "line 99");
}

TEST_F(BookViewTest, ABookShorterThanTheViewStaysAtItsTopWithBlankRows) {
  TBookWindow* w = Open("SHORT.TXT", NumberedBook(3));
  ASSERT_NE(w, nullptr);
  // 3 lines less 21 rows would be negative, so the limit has to stop at 0.
  EXPECT_EQ(w->View->MaxTop(), 0);
  for (std::uint16_t key : {kbPgDn, kbEnd, kbDown}) {
    Key(w, key);
    EXPECT_EQ(w->View->TopLine(), 0);
  }
  EXPECT_TRUE(w->View->HistoryEmpty()) << "End at MaxTop pushes nothing";
  EXPECT_EQ(ViewRow(2), "line 2");
  EXPECT_EQ(ViewRow(3), "");
  // Row 20 is far past the book's three lines, yet it is still painted in the text colour.
  EXPECT_EQ(AttrAt(kViewX, kViewY + 20), WindowAttr(6));
  EXPECT_EQ(Cells(63, kFrameRow, 15), "[     0/     3]");
}

TEST_F(BookViewTest, ShowsTheStartOfLongLinesAndEveryByteAsItsGlyph) {
  // The 100 x's push END past the 78 cells of the view, so it must not show. In the second line
  // the tildes have to appear as plain characters, and the tab takes a single cell as a glyph
  // instead of widening to a tab stop.
  const std::string book = std::string(100, 'x') + "END\r\n" + "a~b~c\tz\r\n";
  TBookWindow* w = Open("LONG.TXT", book);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ViewRow(0), std::string(78, 'x'));
  EXPECT_EQ(Cells(kViewX, kViewY + 1, 7), "a~b~c○z");
}

// One keystroke: the view is put at `from`, the key is sent with `shift`, and the top must then be
// `to`. `pushes` tells whether the key leaves exactly one history entry, which must hold `from`.
struct TKeyCase {
  const char* name;
  std::int32_t from;
  std::uint16_t key;
  std::int32_t to;
  bool pushes;
  std::uint8_t shift = 0;
};

TEST_F(BookViewTest, ReadingKeysMoveWithinTheLimitsAndOnlyHomeAndEndPush) {
  // 1000 lines in 21 rows: MaxTop 979, a page is 20 lines.
  const TKeyCase cases[] = {
      {"Down", 10, kbDown, 11, false},
      {"Up", 10, kbUp, 9, false},
      {"Up at the top", 0, kbUp, 0, false},
      {"Down at MaxTop", 979, kbDown, 979, false},
      {"PgDn", 10, kbPgDn, 30, false},
      {"PgDn from MaxTop - 1", 978, kbPgDn, 979, false},
      {"PgUp from 3", 3, kbPgUp, 0, false},
      {"Home", 500, kbHome, 0, true},
      {"Home at the top", 0, kbHome, 0, false},
      {"End", 500, kbEnd, 979, true},
      {"End at MaxTop", 979, kbEnd, 979, false},
      // Space pages as a pager's does; Shift-Space back.
      {"Space", 10, kbSpace, 30, false},
      {"Space from MaxTop - 1", 978, kbSpace, 979, false},
      {"Shift-Space", 30, kbSpace, 10, false, kbShift},
  };
  TBookWindow* w = Open("K.TXT", NumberedBook(1000));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View->MaxTop(), 979);
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the count below is the work of this one key and not of the
    // cases before it.
    w->View->History.Clear();
    w->View->ScrollToLine(c.from);
    Key(w, c.key, c.shift);
    EXPECT_EQ(w->View->TopLine(), c.to);
    EXPECT_EQ(w->View->ViewSize().Y, kRows);
    EXPECT_EQ(ViewRow(0), "line " + std::to_string(c.to)) << "the view is redrawn";
    EXPECT_EQ(w->View->History.Count(), c.pushes ? 1 : 0);
    if (c.pushes) {
      EXPECT_EQ(w->View->History.Slots[0], c.from);
    }
  }
}

TEST_F(BookViewTest, ElevenJumpsKeepTenPositionsAndTenBacksVisitThemNewestFirst) {
  TBookWindow* w = Open("H.TXT", NumberedBook(1000));
  ASSERT_NE(w, nullptr);
  std::vector<std::int32_t> left;
  for (int i = 0; i < 11; ++i) {
    w->View->ScrollToLine(100 + i);  // no push
    left.push_back(100 + i);
    // None of the tops 100 to 110 is 0 or MaxTop, so each Home or End really moves and pushes the
    // line it left.
    Key(w, i % 2 == 0 ? kbHome : kbEnd);
  }
  EXPECT_EQ(w->View->History.Count(), 10);
  // The loop stops at 1 because the eleventh push dropped the oldest position, left[0] = 100. The
  // Backs therefore visit 110 down to 101.
  for (int i = 10; i >= 1; --i) {
    Command(w, cmBack);
    EXPECT_EQ(w->View->TopLine(), left[static_cast<std::size_t>(i)]);
  }
  const std::int32_t before = w->View->TopLine();
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), before) << "the eleventh Back does nothing";
}

TEST_F(BookViewTest, HomeThenEndThenBackGoesToTheStartAndBackAgainToWhereItWas) {
  TBookWindow* w = Open("H.TXT", NumberedBook(1000), 500);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->View->HistoryEmpty()) << "opening at a remembered line pushes nothing";
  Key(w, kbHome);
  Key(w, kbEnd);
  // Home pushed 500 and End pushed 0, so the first Back gives 0 and the second 500. If Back pushed
  // the line it leaves, the second one would return to the end of the book instead.
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 0);
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 500);
  EXPECT_EQ(ViewRow(0), "line 500");
}

TEST_F(BookViewTest, HistoryIndicatorShowsStoredPositionsInTheFrameIconColour) {
  TBookWindow* w = Open("H.TXT", NumberedBook(1000));
  ASSERT_NE(w, nullptr);
  for (int stored : {0, 3, 10}) {
    SCOPED_TRACE(stored);
    w->View->History.Clear();
    // Pushing directly fills the slots without moving the view, so the indicator needs the
    // explicit redraw below to catch up.
    for (int i = 0; i < stored; ++i) w->View->PushHistory(i);
    w->View->Redraw();
    EXPECT_EQ(Cells(2, kFrameRow, 12), "[0123456789]");
    EXPECT_EQ(AttrAt(2, kFrameRow), WindowAttr(2));
    EXPECT_EQ(AttrAt(13, kFrameRow), WindowAttr(2));
    // The digits stand in columns 3 to 12 between the brackets at 2 and 13. With 3 stored, digits
    // 0 to 2 take colour 3 and digits 3 to 9 colour 1.
    for (int d = 0; d < 10; ++d)
      EXPECT_EQ(AttrAt(3 + d, kFrameRow), WindowAttr(d < stored ? 3 : 1)) << "digit " << d;
  }
}

TEST_F(BookViewTest, ClicksOnTheIndicatorsGoBackAndOpenGoToLine) {
  TBookWindow* w = Open("H.TXT", NumberedBook(1000), 300);
  ASSERT_NE(w, nullptr);
  Key(w, kbHome);
  // Column 5 falls on a digit of the history indicator. The click acts as Back and takes the 300
  // that Home has just pushed.
  TEvent click = TEvent::MouseAt(evMouseDown, {5, kFrameRow});
  w->HandleEvent(click);
  EXPECT_EQ(w->View->TopLine(), 300);

  // The go-to-line dialog opens showing the top line; typing replaces it.
  term.PushText("42");
  term.PushKey(kbEnter);
  // The dialog's keys are queued before this click because the dialog runs and closes inside
  // HandleEvent; the new top is already checked on its return.
  click = TEvent::MouseAt(evMouseDown, {70, kFrameRow});
  w->HandleEvent(click);
  EXPECT_EQ(w->View->TopLine(), 42);
  EXPECT_EQ(w->View->History.Slots[0], 300);
}

TEST_F(BookViewTest, AFoundTextIsHighlightedForOneRedrawOnABookmarkedRow) {
  std::string book = NumberedBook(50);
  book += "the word needle here\r\n";
  TBookWindow* w = Open("F.TXT", book, 0, Marks({10}));
  ASSERT_NE(w, nullptr);
  w->View->ScrollToLine(10);
  ASSERT_TRUE(w->View->Search("needle", false, true));
  // Line 50 lies on the last screenful: top 30 (MaxTop), the match on row 20.
  EXPECT_EQ(w->View->TopLine(), 30);
  w->View->Redraw();
  const int y = kViewY + 20;
  EXPECT_EQ(ViewRow(20), "the word needle here");

  TBookWindow* v = w;
  // The matched line now has a bookmark as well, so the second search shows how the two colours
  // share one row.
  v->View->BookmarkList->Insert(std::make_unique<TBookmark>(50, "x"));
  ASSERT_TRUE(v->View->Search("needle", false, true));
  for (int x = 0; x < 20; ++x) {
    // "the word " is 9 characters and "needle" 6, so the match covers columns 9 to 14. While it is
    // shown, the rest of the text falls back to colour 6; the next redraw gives the whole row
    // colour 8 again.
    const bool match = x >= 9 && x < 15;
    EXPECT_EQ(AttrAt(kViewX + x, y), WindowAttr(match ? 7 : 6)) << "column " << x;
  }
  EXPECT_EQ(AttrAt(kViewX + 20, y), WindowAttr(8)) << "blanks after the text keep the bookmark colour";
  v->View->Redraw();
  EXPECT_EQ(AttrAt(kViewX + 10, y), WindowAttr(8));
  EXPECT_EQ(AttrAt(kViewX, y), WindowAttr(8));
}

TEST_F(BookViewTest, AMatchBeyondTheViewsWidthMovesToItsLineWithNothingHighlighted) {
  const std::string book = NumberedBook(10) + std::string(100, 'x') + "needle\r\n" + NumberedBook(40);
  TBookWindow* w = Open("W.TXT", book);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->View->Search("needle", false, true));
  EXPECT_EQ(w->View->TopLine(), 10);
  EXPECT_EQ(ViewRow(0), std::string(78, 'x'));
  for (int x = 0; x < 78; ++x) EXPECT_EQ(AttrAt(kViewX + x, kViewY), WindowAttr(6)) << "column " << x;
}

TEST_F(BookViewTest, CommandStatesFollowBookmarksOnThePageAndAFailedSearch) {
  TBookWindow* w = Open("C.TXT", NumberedBook(200), 0, Marks({100}));
  ASSERT_NE(w, nullptr);
  Key(w, kbDown);
  EXPECT_TRUE(TView::CommandEnabled(cmBookmarkList));
  EXPECT_FALSE(TView::CommandEnabled(cmCurrentBookmark));
  EXPECT_TRUE(TView::CommandEnabled(cmFindAgain));
  w->View->ScrollToLine(79);
  Key(w, kbDown);  // line 100 is now on the bottom row
  EXPECT_TRUE(TView::CommandEnabled(cmCurrentBookmark));
  Key(w, kbUp);
  EXPECT_FALSE(TView::CommandEnabled(cmCurrentBookmark));

  // An unrecognised key leaves the states alone.
  TView::EnableCommand(cmCurrentBookmark);
  // The command was enabled by hand although no bookmark is on the page, so any recalculation of
  // the states would show up as a change.
  Key(w, kbLeft);
  EXPECT_TRUE(TView::CommandEnabled(cmCurrentBookmark));

  SearchData.Text = "nowhere";
  // Reset first, so that the flag found set below can only come from this search.
  w->View->SearchFailed = false;
  const std::int32_t top = w->View->TopLine();
  Command(w, cmFindAgain);
  EXPECT_TRUE(w->View->SearchFailed);
  EXPECT_TRUE(TView::CommandEnabled(cmFindAgain)) << "Find next is the idle hook's; it just does nothing now";
  EXPECT_EQ(w->View->TopLine(), top);
  EXPECT_TRUE(w->View->HistoryEmpty()) << "a failed search pushes nothing";
}

TEST_F(BookViewTest, AWindowBehindDoesNotSpeakForTheCommands) {
  TBookWindow* back = Open("B.TXT", NumberedBook(50), 0, Marks({0}));
  ASSERT_NE(back, nullptr);
  TBookWindow* front = Open("F.TXT", NumberedBook(50));
  ASSERT_NE(front, nullptr);
  Key(front, kbDown);
  EXPECT_FALSE(TView::CommandEnabled(cmBookmarkList));
  // The broadcast goes through the desktop, not straight to the front window, to give the book
  // behind its chance to enable the list by mistake.
  TEvent e = TEvent::Broadcast(cmCommandSetChanged);
  app.DeskTop->HandleEvent(e);
  EXPECT_FALSE(TView::CommandEnabled(cmBookmarkList)) << "the book behind has bookmarks, the front one none";
}

}  // namespace

namespace {

using BookViewBookmarkTest = BookTest;

TEST_F(BookViewBookmarkTest, ANewBookmarkColoursItsRowEnablesTheListAndBecomesTheSearchText) {
  TBookWindow* w = Open("M.TXT", NumberedBook(100), 30);
  ASSERT_NE(w, nullptr);
  Key(w, kbDown);
  EXPECT_FALSE(TView::CommandEnabled(cmBookmarkList));
  EXPECT_FALSE(TView::CommandEnabled(cmCurrentBookmark));
  term.PushText("Глава");
  term.PushKey(kbEnter);
  Command(w, cmNewBookmark);
  ASSERT_EQ(w->View->Bookmarks().Count(), 1);
  // The bookmark takes the top line, 31 after the Down from 30, which is why row 0 is the one
  // coloured below.
  EXPECT_EQ(w->View->Bookmarks().At(0)->Line, 31);
  // The name is typed as UTF-8 but kept as CP866, so the expected text has to be converted before
  // comparing.
  EXPECT_EQ(SearchData.Text, cp866::FromUtf8("Глава"));
  EXPECT_TRUE(TView::CommandEnabled(cmBookmarkList));
  EXPECT_TRUE(TView::CommandEnabled(cmCurrentBookmark));
  EXPECT_EQ(AttrAt(kViewX, kViewY), WindowAttr(8));

  // Find next now looks for the bookmark's name, which the book lacks.
  Command(w, cmFindAgain);
  EXPECT_TRUE(w->View->SearchFailed);
  EXPECT_EQ(w->View->TopLine(), 31);
}

TEST_F(BookViewBookmarkTest, BackAfterAJumpFromTheListReturnsToThePlaceSavedBeforeIt) {
  TBookWindow* w = Open("M.TXT", NumberedBook(200), 0, Marks({150}));
  ASSERT_NE(w, nullptr);
  w->View->ScrollToLine(40);
  Key(w, kbHome);         // pushes 40
  term.PushKey(kbEnter);  // chooses the first (only) bookmark
  Command(w, cmBookmarkList);
  EXPECT_EQ(w->View->TopLine(), 150);
  Command(w, cmBack);
  EXPECT_EQ(w->View->TopLine(), 40);
}

}  // namespace

namespace {

using BookViewResizeTest = BookTest;

TEST_F(BookViewResizeTest, ATallerScreenShowsEveryRowWhilePageRowsStays) {
  TBookWindow* w = Open("T.TXT", NumberedBook(100), 0, Marks({30}));
  ASSERT_NE(w, nullptr);
  app.Resize({80, 40});
  ASSERT_EQ(w->View->ViewSize().Y, 36);
  EXPECT_EQ(w->View->PageRows(), kRows);
  EXPECT_EQ(w->View->MaxTop(), 64);
  EXPECT_EQ(ViewRow(35), "line 35");
  EXPECT_EQ(AttrAt(kViewX, kViewY + 30), WindowAttr(8)) << "a bookmark below the first 25 rows";
  Key(w, kbEnd);
  EXPECT_EQ(ViewRow(35), "line 99");
  EXPECT_EQ(Cells(63, 38, 15), "[    64/   100]") << "the indicator follows the bottom frame line";
}

}  // namespace
