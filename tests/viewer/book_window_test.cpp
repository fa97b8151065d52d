// The book window: layout and title, the remembered start line, books that
// cannot be opened (the message and no window left), remembering the book
// when the window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "platform/sys/heap.h"
#include "platform/views/scroll_bar.h"
#include "support/unprivileged.h"
#include "viewer/history_indicator.h"
#include "viewer/line_indicator.h"
#include "viewer/pager_sources.h"

namespace {

using BookWindowTest = BookTest;

// Runs f, answering the first message box with Enter after keeping the
// screen it shows.
template <class F>
std::string WithMessage(TMemoryTerminal& term, TApplication& app, F f) {
  std::string shown;
  // The handler may be called again while f runs. Only its first call keeps the screen and pushes
  // Enter, so a second box would be neither recorded nor answered here.
  bool answered = false;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (answered) return;
    answered = true;
    // The rows are joined with line breaks, so a message that a test searches for must stand whole
    // on one screen row.
    for (int y = 0; y < app.Screen.Height(); ++y) shown += app.Screen.RowUtf8(y) + "\n";
    t.PushKey(kbEnter);
  });
  f();
  // The handler holds references to the locals above, so it has to be taken off before they go out
  // of scope.
  term.OnEmpty(nullptr);
  return shown;
}

TEST_F(BookWindowTest, AMissingBookShowsWhyAndLeavesNoWindowAndNoRecord) {
  std::string screen = WithMessage(term, app, [&] { EXPECT_EQ(OpenExisting("NOSUCH.TXT"), nullptr); });
  EXPECT_NE(screen.find("Ошибка"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Не могу найти файл NOSUCH.TXT"), std::string::npos) << screen;
  EXPECT_EQ(app.DeskTop->Children.size(), 1U) << "only the background";
  EXPECT_TRUE(RecentBooks.Empty()) << "a book that never opened is not remembered";
}

TEST_F(BookWindowTest, OtherOpenErrorsHaveTheirOwnMessages) {
  struct TCase {
    const char* name;
    sys::DosCode code;
    const char* text;
  };
  const TCase cases[] = {
      {"too many files", 4, "Слишком много открытых файлов"},
      {"access denied", 5, "Нет доступа к файлу BOOK.TXT"},
      {"any other", 30, "Ошибка 30 при открытии файла"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = std::make_unique<TMemorySource>("text\r\n");
    // With the limit at 0 a read of even one byte fails, while Size and Seek still succeed. The
    // error therefore comes from reading, with the code of the case.
    source->failFrom = 0;
    source->failCode = c.code;
    std::string screen = WithMessage(term, app, [&] {
      // The window takes over the source but is not inserted into the desktop, so no one else
      // destroys it and the test deletes it.
      auto* w =
          new TBookWindow(TRect(0, 0, 80, 23), "BOOK.TXT", dir.Dir(), "", 0, nullptr, 1, std::move(source));
      EXPECT_FALSE(w->Valid(cmValid));
      delete w;
    });
    EXPECT_NE(screen.find(c.text), std::string::npos) << screen;
  }
  EXPECT_TRUE(RecentBooks.Empty());
}

TEST_F(BookWindowTest, ShortMemoryIsReportedAndNothingIsRemembered) {
  dir.Write("BIG.TXT", NumberedBook(100));
  // The limit is set relative to what the heap holds now, so the window gets 8192 bytes however
  // much the fixture has used. It covers the constructor alone: it is changed back before Valid,
  // which puts up the message box.
  sys::SetHeapLimit(sys::HeapInUse() + 8192);
  auto* w = new TBookWindow(TRect(0, 0, 80, 23), "BIG.TXT", dir.Dir(), "", 0, nullptr, 1);
  sys::SetHeapLimit(-1);
  std::string screen = WithMessage(term, app, [&] { EXPECT_FALSE(w->Valid(cmValid)); });
  delete w;
  EXPECT_NE(screen.find("Не хватает памяти"), std::string::npos) << screen;
  EXPECT_TRUE(RecentBooks.Empty());
}

TEST_F(BookWindowTest, UnreadableFileIsRefusedWithAccessDenied) {
  dir.Write("LOCKED.TXT", "text\r\n");
  std::filesystem::permissions(dir.Of("LOCKED.TXT"), std::filesystem::perms::none);
  // The window is refused where mode 000 keeps the reader out; what it
  // showed comes back with whether it opened.
  const unprivileged::TRun run = unprivileged::Run({dir.Path()}, [&] {
    bool opened = false;
    // The outcome and the screen travel back as strings, and the expectations on them stand after
    // the run.
    std::string screen = WithMessage(term, app, [&] { opened = OpenExisting("LOCKED.TXT") != nullptr; });
    return std::vector<std::string>{opened ? "opened" : "refused", screen};
  });
  // This comes before the checks of the run's result, so that a system without another user to run
  // as skips the test instead of failing it.
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  ASSERT_EQ(run.Values.size(), 2U);
  EXPECT_EQ(run.Values[0], "refused");
  const std::string& screen = run.Values[1];
  EXPECT_NE(screen.find("Нет доступа к файлу LOCKED.TXT"), std::string::npos) << screen;
}

TEST_F(BookWindowTest, LayoutTitleAndFlags) {
  const std::string longDescription(70, 'D');
  TBookWindow* w = Open("A.TXT", NumberedBook(10), 0, nullptr, longDescription);
  ASSERT_NE(w, nullptr);
  // The title is cut to 65 of the 70 characters, while Description keeps them all.
  EXPECT_EQ(w->Title, std::string(65, 'D'));
  EXPECT_EQ(w->Description, longDescription);
  EXPECT_EQ(w->Flags, wfClose);
  EXPECT_EQ(w->GetHelpCtx(), hcBookWindow);
  // The frame takes one cell on each side of the 80 by 23 window, which leaves 78 columns and 21
  // rows.
  EXPECT_EQ(w->View->GetBounds(), TRect(1, 1, 79, 22));
  EXPECT_EQ(w->View->PageRows(), kRows);
  EXPECT_TRUE(w->View->Focused());
  // Both indicators lie on the bottom frame row, row 22 of the window. The line indicator is 15
  // cells wide and ends one cell before the corner.
  EXPECT_EQ(w->LineIndicator->GetBounds(), TRect(63, 22, 78, 23));
  EXPECT_EQ(w->HistoryIndicator->GetBounds(), TRect(2, 22, 14, 23));
  ASSERT_NE(w->View->VScrollBar, nullptr);
  EXPECT_EQ(w->View->VScrollBar->GetBounds(), TRect(79, 1, 80, 22));
  EXPECT_EQ(w->View->VScrollBar->Options & ofPostProcess, 0) << "the bar takes no keys of its own";
  // Inserted in the order bar, line indicator, history indicator, view.
  const auto& c = w->Children;
  const auto at = [&](const TView* v) { return std::find(c.begin(), c.end(), v) - c.begin(); };
  EXPECT_LT(at(w->View->VScrollBar), at(w->LineIndicator));
  EXPECT_LT(at(w->LineIndicator), at(w->HistoryIndicator));
  EXPECT_LT(at(w->HistoryIndicator), at(w->View));
  // Closing only: the active frame shows its close icon, but neither a zoom
  // icon nor a resize corner.
  EXPECT_NE(Cells(0, 1, 8).find("[■]"), std::string::npos) << Cells(0, 1, 80);
  // The window begins on screen row 1, so its top frame is row 1 and its bottom frame row 23.
  EXPECT_EQ(Cells(73, 1, 7).find("↑"), std::string::npos) << Cells(0, 1, 80);
  EXPECT_EQ(Cells(79, 23, 1), "╝");
}

TEST_F(BookWindowTest, StartLineIsLoweredToTheLastScreenful) {
  struct TCase {
    std::int32_t remembered;
    std::int32_t top;
  };
  for (TCase c : {TCase{0, 0}, TCase{50, 50}, TCase{79, 79}, TCase{500, 79}, TCase{-3, 0}}) {
    SCOPED_TRACE(c.remembered);
    TBookWindow* w = Open("S.TXT", NumberedBook(100), c.remembered);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->View->TopLine(), c.top);
    EXPECT_EQ(ViewRow(0), "line " + std::to_string(c.top));
    EXPECT_TRUE(w->View->HistoryEmpty());
    app.DeskTop->Destroy(w);
  }
}

TEST_F(BookWindowTest, ClosingRemembersTheBookWithItsLineAndTheSameBookmarkList) {
  TBookmarkListPtr marks = Marks({5});
  TBookWindow* w = Open("R.TXT", NumberedBook(100), 40, marks, "Повесть");
  ASSERT_NE(w, nullptr);
  // One row down moves the top from 40 to 41, so the record below shows the line at closing and
  // not the one the book was opened with.
  Key(w, kbDown);
  Command(w, cmClose);
  ASSERT_EQ(RecentBooks.Count(), 1);
  const TBookRecord* rec = RecentBooks.At(0);
  EXPECT_EQ(rec->FileName, "R.TXT");
  EXPECT_EQ(rec->Directory, dir.Dir());
  EXPECT_EQ(rec->Description, cp866::FromUtf8("Повесть"));
  EXPECT_EQ(rec->TopLine, 41);
  EXPECT_EQ(rec->Bookmarks, marks) << "the record takes the list itself, not a copy";
  EXPECT_EQ(app.DeskTop->Children.size(), 1U);

  // Opened again at its start and closed at once: still to the front, line 0.
  Open("OTHER.TXT", NumberedBook(5));
  // The desktop holds just the background and this book, so the last child is the window to close.
  // Its record goes in front of R.TXT.
  app.DeskTop->Destroy(app.DeskTop->Children.back());
  w = OpenExisting("R.TXT");
  ASSERT_NE(w, nullptr);
  app.DeskTop->Destroy(w);
  ASSERT_EQ(RecentBooks.Count(), 2);
  EXPECT_EQ(RecentBooks.At(0)->FileName, "R.TXT");
  EXPECT_EQ(RecentBooks.At(0)->TopLine, 0);
  EXPECT_NE(RecentBooks.At(0)->Bookmarks, nullptr);
}

TEST_F(BookWindowTest, LongBooksGetAWiderLineIndicator) {
  // Each figure has at least six digits, and two brackets and a slash are added: 2 * 6 + 3 = 15.
  // Seven digits give 17, and the ten of INT32_MAX give 23.
  EXPECT_EQ(TLineIndicator::WidthFor(0), 15);
  EXPECT_EQ(TLineIndicator::WidthFor(999999), 15);
  EXPECT_EQ(TLineIndicator::WidthFor(1000000), 17);
  EXPECT_EQ(TLineIndicator::WidthFor(INT32_MAX), 23);

  // Both figures as wide as the total, so the closing bracket stays put
  // and touches the frame's last stretch of line.
  struct TCase {
    std::int32_t lines;
    std::int32_t top;
    const char* shown;  // the bottom row from column 59 to the corner
  };
  // The second top of each size is the last one possible with 21 rows: 999999 - 21 = 999978 and
  // 1000000 - 21 = 999979.
  const TCase cases[] = {
      {999999, 0, "════[     0/999999]═╝"},
      {999999, 999978, "════[999978/999999]═╝"},
      {1000000, 0, "══[      0/1000000]═╝"},
      {1000000, 999979, "══[ 999979/1000000]═╝"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.lines);
    // All lines but the last end in a carriage return and the tail "x" is the last one, so the
    // total is exactly c.lines without a huge file on disk.
    auto source = std::make_unique<TRepeatSource>("x\r", c.lines - 1, "x");
    auto* w = new TBookWindow(TRect(0, 0, 80, 23), "BIG.TXT", dir.Dir(), "Книга"_866, c.top, nullptr, 1,
                              std::move(source));
    ASSERT_TRUE(w->Valid(cmValid));
    app.DeskTop->Insert(w);
    ASSERT_EQ(w->View->TotalLines(), c.lines);
    EXPECT_EQ(Cells(59, kFrameRow, 21), c.shown);
    // The indicator ends before column 78, so its opening bracket is at 78 - 15 = 63 or 78 - 17 =
    // 61.
    const int width = TLineIndicator::WidthFor(c.lines);
    EXPECT_EQ(AttrAt(78 - width, kFrameRow), WindowAttr(2)) << "[ in the active-frame colour";
    EXPECT_EQ(AttrAt(77, kFrameRow), WindowAttr(2)) << "] in the active-frame colour";
    EXPECT_EQ(AttrAt(76, kFrameRow), WindowAttr(3)) << "the total's last digit";
    app.DeskTop->Destroy(w);
    // Destroying the window has remembered the book, so the list is emptied for the next case.
    RecentBooks.FreeAll();
  }
}

}  // namespace
