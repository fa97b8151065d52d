// The bookmark commands over a stand-in view: list lines, the bookmark on
// the page, where the dialogs stand (also for views too small for them),
// naming a bookmark through the shared search text, jumping from the list,
// and the name shown as it is.
#include "bookmarks/bookmark_commands.h"

#include <gtest/gtest.h>

#include <climits>

#include "bookmark_fixture.h"
#include "commands/program_commands.h"
#include "platform/screen/keys.h"
#include "viewer/dialog_controls.h"

namespace {

// The list line is the position right-aligned in three columns, a point, a blank and the name. The
// line stored in the bookmark, 7 here, does not show in it.
TEST(BookmarkListLine, NumberInThreeColumnsThenTheNameAsItIs) {
  struct TCase {
    int Position;
    const char* Name;
    const char* Line;
  };
  // Three columns are a least width and not a limit: 9 gets two leading blanks and 100 none, while
  // 1000 and 16380 push the name to the right instead of losing digits. The name "50% и %d" must
  // come out unchanged, so it may not be used as a format string.
  const TCase cases[] = {
      {1, "Глава", "  1. Глава"}, {9, "x", "  9. x"},
      {10, "x", " 10. x"},        {99, "x", " 99. x"},
      {100, "x", "100. x"},       {999, "x", "999. x"},
      {1000, "x", "1000. x"},     {16380, "x", "16380. x"},
      {2, "   ", "  2.    "},     {3, "50% и %d", "  3. 50% и %d"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Position);
    EXPECT_EQ(BookmarkListLine(c.Position, TBookmark(7, Cp(c.Name))), Cp(c.Line));
  }
}

TEST(CurrentBookmark, FirstBookmarkOnTheRecordedPage) {
  struct TCase {
    const char* What;
    std::int32_t Top;
    int Rows;
    std::vector<std::int32_t> Lines;
    int Expect;  // position in the list, -1 none
  };
  const TCase cases[] = {
      {"none", 0, 21, {}, -1},
      {"first of two on the page, in list order", 100, 21, {110, 105}, 0},
      {"on the top row", 100, 21, {100}, 0},
      {"on the last row", 100, 21, {120}, 0},
      {"one row below the page", 100, 21, {121}, -1},
      {"one row above the page", 100, 21, {99}, -1},
      {"skips those off the page", 100, 21, {5, 300, 101}, 2},
      {"page of one row", 7, 1, {8, 7}, 1},
      {"at the very end of a huge book", INT32_MAX - 5, 21, {INT32_MAX}, 0},
      {"a damaged negative line is never on a page", 0, 21, {-1}, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeBookView view;
    view.Top = c.Top;
    view.Rows = c.Rows;
    for (std::int32_t line : c.Lines) view.Add(line, "m");
    // The comparison is by pointer: the result has to be the list's own element and not an equal
    // copy, and nullptr stands for no bookmark on the page.
    EXPECT_EQ(CurrentBookmark(view), c.Expect < 0 ? nullptr : view.List->At(c.Expect));
  }
}

TEST(CurrentBookmark, UsesThePageHeightRecordedAtStartNotTheSizeNow) {
  TFakeBookView view;
  view.Rows = 10;
  view.Size = {78, 40};  // the window grew since
  view.Add(15, "below the recorded page");
  EXPECT_EQ(CurrentBookmark(view), nullptr);
}

// The name dialog runs from (8, 7) to the view's size less (8, 7), the list dialog from (5, 2) to
// the size less (5, 4). A 78 by 21 view thus gives corners (70, 14) and (73, 17). The least sizes
// are 37 by 7 and 37 by 6.
TEST(BookmarkDialogBounds, FollowTheViewAndStayUsableWhenItIsSmall) {
  struct TCase {
    const char* What;
    TPoint View;
    TPoint Desk;
    TRect Name;
    TRect List;
  };
  // The order of the steps shows in the 38 by 8 view on a 40 by 10 desktop. The name dialog would
  // end at (30, 1), grows to 37 by 7 and so ends at (45, 14), then moves back by 5 columns and 4
  // rows to (3, 3). On the 20 by 5 desktop moving cannot help: the dialog keeps its least size
  // from (0, 0) and sticks out.
  const TCase cases[] = {
      {"window over the whole 80 by 23 desktop",
       {78, 21},
       {80, 23},
       TRect(8, 7, 70, 14),
       TRect(5, 2, 73, 17)},
      {"large screen", {198, 58}, {200, 60}, TRect(8, 7, 190, 51), TRect(5, 2, 193, 54)},
      {"exactly the controls' extent", {53, 21}, {80, 23}, TRect(8, 7, 45, 14), TRect(5, 2, 48, 17)},
      {"narrow window: grows to the controls", {30, 21}, {80, 23}, TRect(8, 7, 45, 14), TRect(5, 2, 42, 17)},
      {"empty rectangles of a tiny view", {10, 5}, {80, 23}, TRect(8, 7, 45, 14), TRect(5, 2, 42, 8)},
      {"tiny desktop: moved back onto it", {38, 8}, {40, 10}, TRect(3, 3, 40, 10), TRect(3, 2, 40, 8)},
      {"desktop smaller than the dialog: at its corner",
       {18, 3},
       {20, 5},
       TRect(0, 0, 37, 7),
       TRect(0, 0, 37, 6)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(NewBookmarkDialogBounds(c.View, c.Desk), c.Name);
    EXPECT_EQ(BookmarkListDialogBounds(c.View, c.Desk), c.List);
  }
}

// In both dialogs the buttons take the rows from height - 3 to height - 1: 4 to 6 of 7, and 12 to
// 14 of 15. The rest of the room goes to the name line or to the list with its scroll bar, which
// therefore follow the dialog's size.
TEST(BookmarkDialogs, ControlsStandWhereTheirRectanglesSay) {
  // Dialogs of 62 by 7 and 68 by 15, as for a 78 by 21 view.
  TNewBookmarkDialog name(TRect(8, 7, 70, 14));
  EXPECT_EQ(cp866::ToUtf8(name.Title), "Новая закладка");
  EXPECT_EQ(name.GetHelpCtx(), hcNoContext);
  const std::vector<std::string> nameControls = {
      "input 255 (2,2)-(60,3)",
      "button ~O~k 10 default (1,4)-(13,6)",
      "button Отмена 11 (15,4)-(27,6)",
      "button ~?~ 9 (29,4)-(36,6)",
  };
  EXPECT_EQ(DialogControls(name), nameControls);
  EXPECT_EQ(name.Current, name.NameLine) << "the focus starts in the name line";

  TBookmarkListDialog list(TRect(5, 2, 73, 17));
  EXPECT_EQ(cp866::ToUtf8(list.Title), "Список закладок");
  EXPECT_EQ(list.HelpCtx, hcBookmarkList);
  const std::vector<std::string> listControls = {
      "scrollbar (66,1)-(67,11)",
      "listbox with bar (1,1)-(66,11)",
      "button Ok 10 default (1,12)-(13,14)",
      "button Отмена 11 (15,12)-(27,14)",
      "button ~?~ 9 (29,12)-(36,14)",
  };
  EXPECT_EQ(DialogControls(list), listControls);
  EXPECT_EQ(list.Current, list.List) << "the focus starts on the list";
}

// Script has to come before the command: the dialog runs inside the call and takes its typed text
// and keys from there. What was shown is looked at after the call returns.
class NewBookmarkTest : public ScriptedTest {};

// The search text doubles as the dialog's buffer. It is emptied before the dialog opens and gets
// the typed name only on confirmation, so a cancelled dialog leaves it empty and does not bring
// the old search back.
TEST_F(NewBookmarkTest, NameComesFromTheSharedSearchTextWhichKeepsIt) {
  struct TCase {
    const char* What;
    TInput Input;
    bool Made;
    const char* Name;  // the bookmark's and, after the command, the search text
    int Redraws;
  };
  // Confirming and making a bookmark are separate results: Enter on an empty name still redraws
  // once but adds nothing, while both ways of cancelling redraw nothing. Two Tabs lead from the
  // name line over Ok to the cancel button.
  const TCase cases[] = {
      {"typed and confirmed", {"Глава первая", {kbEnter}}, true, "Глава первая", 1},
      {"blanks only are a name", {"   ", {kbEnter}}, true, "   ", 1},
      {"a per cent sign is kept", {"100%", {kbEnter}}, true, "100%", 1},
      {"empty name: no bookmark, a redraw", {"", {kbEnter}}, false, "", 1},
      {"Esc after typing", {"Глава", {kbEsc}}, false, "", 0},
      {"the cancel button", {"Глава", {kbTab, kbTab, kbEnter}}, false, "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeBookView view;
    view.Top = 42;
    view.Search = Cp("старый поиск");  // the dialog starts empty all the same
    Script(c.Input);
    NewBookmark(view);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(view.Search, Cp(c.Name));
    EXPECT_EQ(view.Redraws, c.Redraws);
    ASSERT_EQ(view.List->Count(), c.Made ? 1 : 0);
    if (c.Made) {
      // The bookmark takes the view's top line at the time of the command.
      EXPECT_EQ(view.List->At(0)->Line, 42);
      EXPECT_EQ(view.List->At(0)->Name, Cp(c.Name));
    }
  }
}

TEST_F(NewBookmarkTest, DialogStandsAtEightSevenOfTheDesktopWithItsControls) {
  TFakeBookView view;
  Script({"", {kbEsc}});
  NewBookmark(view);
  ASSERT_TRUE(DialogShown());
  // Desktop (8, 7) is screen (8, 8); 62 by 7.
  EXPECT_EQ(ShownCells(8, 8, 1), "╔");
  // The far corner is inclusive: 8 + 62 - 1 = 69 and 8 + 7 - 1 = 14. The buttons start at dialog
  // row 4, and their captions are looked for on screen row 8 + 4 = 12.
  EXPECT_EQ(ShownCells(69, 14, 1), "╝");
  EXPECT_NE(ShownCells(8, 8, 62).find("Новая закладка"), std::string::npos);
  EXPECT_NE(ShownCells(8, 12, 62).find("Ok"), std::string::npos);
  EXPECT_NE(ShownCells(8, 12, 62).find("Отмена"), std::string::npos);
  EXPECT_NE(ShownCells(8, 12, 62).find('?'), std::string::npos);
}

TEST_F(NewBookmarkTest, AppendsInTheOrderMadeEvenWhenNameAndLineRepeat) {
  TFakeBookView view;
  view.Add(0, "A");
  Script({"A", {kbEnter}});
  NewBookmark(view);
  ASSERT_EQ(view.List->Count(), 2);
  EXPECT_EQ(view.List->At(1)->Line, 0);
  EXPECT_EQ(view.List->At(1)->Name, "A");
}

// A 12 by 4 view would put the right edge at 12 - 8 = 4, left of the dialog's start at 8. The
// least size takes over, so the buttons are there and typing works.
TEST_F(NewBookmarkTest, NarrowViewStillGetsAWorkingDialogOnTheDesktop) {
  TFakeBookView view;
  view.Size = {12, 4};
  Script({"k", {kbEnter}});
  NewBookmark(view);
  ASSERT_TRUE(DialogShown());
  EXPECT_NE(shown.find("Отмена"), std::string::npos);
  ASSERT_EQ(view.List->Count(), 1);
  EXPECT_EQ(view.List->At(0)->Name, "k");
}

// The room in the list is checked before the search text is emptied and before the dialog opens.
// In the other order the user would type a name that cannot be stored and lose the old search as
// well.
TEST_F(NewBookmarkTest, FullListAsksForNoNameAndReportsTheLackOfRoom) {
  TFakeBookView view;
  for (int i = 0; i < kBookmarkListMax; ++i) view.Add(i, "m");
  view.Search = "kept";
  Script({"x", {kbEnter}});
  NewBookmark(view);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
  EXPECT_EQ(view.List->Count(), kBookmarkListMax);
  EXPECT_EQ(view.Search, "kept");
}

TEST_F(NewBookmarkTest, ShortMemoryShowsNoDialogAndMakesNoBookmark) {
  TFakeBookView view;
  app.LowMemory = [] { return true; };
  Script({"x", {kbEnter}});
  NewBookmark(view);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
  EXPECT_TRUE(view.List->Empty());
}

class BookmarkListTest : public ScriptedTest {};

TEST_F(BookmarkListTest, ChosenBookmarkIsReachedUnlessBeyondTheLastTopLine) {
  struct TCase {
    const char* What;
    std::vector<std::uint16_t> Keys;
    std::int32_t SecondLine;
    bool Jumps;
  };
  const TCase cases[] = {
      {"Enter on the first", {kbEnter}, 500, true},
      {"the second, at the greatest top line", {kbDown, kbEnter}, 1000, true},
      {"the second, one past it: ignored", {kbDown, kbEnter}, 1001, false},
      {"the second, a damaged negative line: ignored", {kbDown, kbEnter}, -3, false},
      {"Esc", {kbDown, kbEsc}, 500, false},
      {"the cancel button", {kbDown, kbTab, kbTab, kbEnter}, 500, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeBookView view;
    view.Top = 300;
    view.Add(200, "A");
    view.Add(c.SecondLine, "B");
    Script({"", c.Keys});
    ShowBookmarkList(view);
    ASSERT_TRUE(DialogShown());
    if (c.Jumps) {
      const std::int32_t line = c.Keys.size() == 1 ? 200 : c.SecondLine;
      EXPECT_EQ(view.Scrolls, std::vector<std::int32_t>{line});
      EXPECT_EQ(view.Top, line);
      EXPECT_EQ(view.Redraws, 1);
    } else {
      EXPECT_TRUE(view.Scrolls.empty());
      EXPECT_EQ(view.Top, 300);
    }
  }
}

// Bookmarks with the same line and name keep separate rows, told apart by their numbers.
TEST_F(BookmarkListTest, ShowsNumberedLinesAtFiveTwoOfTheDesktop) {
  TFakeBookView view;
  view.Add(10, "Начало");
  view.Add(10, "Начало");
  view.Add(99999, "100% правда");
  Script({"", {kbEsc}});
  ShowBookmarkList(view);
  ASSERT_TRUE(DialogShown());
  // Desktop (5, 2) is screen (5, 3); 68 by 15; the list at dialog (1, 1)
  // shows its texts from its column 1.
  EXPECT_EQ(ShownCells(5, 3, 1), "╔");
  EXPECT_EQ(ShownCells(72, 17, 1), "╝");
  EXPECT_NE(ShownCells(5, 3, 68).find("Список закладок"), std::string::npos);
  // Column 7 is the dialog's 5, plus 1 for the list's place in it, plus 1 for the text's column in
  // the list. Row 4 is 3 + 1.
  EXPECT_EQ(ShownCells(7, 4, 12), "  1. Начало ");
  EXPECT_EQ(ShownCells(7, 5, 12), "  2. Начало ");
  EXPECT_EQ(ShownCells(7, 6, 17), "  3. 100% правда ");
  EXPECT_NE(ShownCells(5, 15, 68).find("Ok"), std::string::npos);
  EXPECT_NE(ShownCells(5, 15, 68).find("Отмена"), std::string::npos);
}

// With no bookmarks the command returns before it opens a dialog, and the scripted Enter is not
// used.
TEST_F(BookmarkListTest, EmptyListOpensNothing) {
  TFakeBookView view;
  Script({"", {kbEnter}});
  ShowBookmarkList(view);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(view.Redraws, 0);
}

TEST_F(BookmarkListTest, ShortMemoryShowsNoListAndReportsIt) {
  TFakeBookView view;
  view.Add(5, "A");
  app.LowMemory = [] { return true; };
  Script({"", {kbEnter}});
  ShowBookmarkList(view);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
  EXPECT_TRUE(view.Scrolls.empty());
}

TEST_F(BookmarkListTest, LongNameIsCutAtTheListsEdge) {
  TFakeBookView view;
  view.Size = {40, 12};  // dialog 37 by 6 (the least), list 34 wide
  view.Add(0, std::string(200, 'n') + "END");
  Script({"", {kbEnter}});
  ShowBookmarkList(view);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(shown.find("END"), std::string::npos);
  EXPECT_EQ(view.Scrolls, std::vector<std::int32_t>{0});
}

class CurrentBookmarkBoxTest : public ScriptedTest {};

TEST_F(CurrentBookmarkBoxTest, ShowsTheFirstOnThePageLiterally) {
  TFakeBookView view;
  view.Top = 50;
  view.Add(10, "далеко");
  view.Add(55, "50% и %s");
  view.Add(52, "вторая");
  Script({"", {kbEnter}});
  ShowCurrentBookmark(view);
  ASSERT_TRUE(DialogShown());
  EXPECT_TRUE(ShownContains("Информация"));
  EXPECT_TRUE(ShownContains("50% и %s"));
  EXPECT_FALSE(ShownContains("вторая"));
}

TEST_F(CurrentBookmarkBoxTest, NothingOnThePageShowsNothing) {
  TFakeBookView view;
  view.Top = 50;
  view.Add(10, "далеко");
  Script({"", {kbEnter}});
  ShowCurrentBookmark(view);
  EXPECT_FALSE(DialogShown());
}

}  // namespace
