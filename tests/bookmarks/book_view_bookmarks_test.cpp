// The bookmark commands on a real book view: a jump from the list stays out
// of the back history, the name dialog leaves the shared search text for the
// next search, and the commands that need bookmarks follow the first one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bookmarks/bookmark_commands.h"
#include "commands/program_commands.h"
#include "library/scripted_dialog.h"
#include "platform/screen/keys.h"
#include "platform/views/scroll_bar.h"
#include "viewer/book_view.h"
#include "viewer/pager_sources.h"
#include "viewer/search.h"

namespace {

std::string NumberedLines(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

class BookViewBookmarksTest : public ScriptedTest {
 protected:
  BookViewBookmarksTest() {
    SearchData = TSearchData{};
    TView::CurCommandSet.EnableAll();
    // A view of 78 by 21 at desktop (1, 1), as in a window over the desktop.
    bar = new TScrollBar(TRect(79, 1, 80, 22));
    view = new TBookView(TRect(1, 1, 79, 22), bar, "BOOK.TXT", "/books/", nullptr,
                         std::make_unique<TMemorySource>(NumberedLines(300)));
    app.DeskTop->Insert(bar);
    app.DeskTop->Insert(view);
    view->Select();
  }
  ~BookViewBookmarksTest() override {
    app.DeskTop->Destroy(view);
    app.DeskTop->Destroy(bar);
    SearchData = TSearchData{};
  }
  void Command(std::uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = command;
    view->HandleEvent(e);
  }

  TScrollBar* bar;
  TBookView* view;
};

TEST_F(BookViewBookmarksTest, JumpFromTheListIsNotInTheBackHistory) {
  view->Bookmarks().Insert(std::make_unique<TBookmark>(200, "далеко"));
  view->ScrollToLine(10);
  view->PushHistory(5);  // saved by an earlier jump, as go-to-line does
  Script({"", {kbEnter}});
  Command(cmBookmarkList);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(view->TopLine(), 200);
  EXPECT_EQ(view->History.Count(), 1);
  Command(cmBack);
  EXPECT_EQ(view->TopLine(), 5) << "back goes to the place saved before the jump, not to line 10";
}

TEST_F(BookViewBookmarksTest, NameBecomesTheSearchTextWithTheCaseSettingKept) {
  SearchData.CaseSensitive = 1;
  view->ScrollToLine(3);
  Script({"line 1", {kbEnter}});
  Command(cmNewBookmark);
  ASSERT_EQ(view->Bookmarks().Count(), 1);
  EXPECT_EQ(view->Bookmarks().At(0)->Line, 3);
  EXPECT_EQ(SearchData.Text, "line 1");
  EXPECT_EQ(SearchData.CaseSensitive, 1);
  // The first bookmark, on the page it was made on: both commands are on.
  EXPECT_TRUE(TView::CommandEnabled(cmBookmarkList));
  EXPECT_TRUE(TView::CommandEnabled(cmCurrentBookmark));
  // Find-again works on that text: from the line after the top, "line 1" is in line 10.
  Command(cmFindAgain);
  EXPECT_EQ(view->TopLine(), 10);
}

TEST_F(BookViewBookmarksTest, CancelledNameLeavesNoSearchTextForFindAgain) {
  SearchData.Text = "line 250";
  Script({"line 2", {kbEsc}});
  Command(cmNewBookmark);
  EXPECT_TRUE(view->Bookmarks().Empty());
  EXPECT_EQ(SearchData.Text, "");
  Command(cmFindAgain);
  EXPECT_EQ(view->TopLine(), 0);
  EXPECT_FALSE(TView::CommandEnabled(cmBookmarkList));
  EXPECT_FALSE(TView::CommandEnabled(cmCurrentBookmark));
}

}  // namespace
