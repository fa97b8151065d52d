// The bookmark list at the size a heavy reader reaches: 10,000 bookmarks in
// one book list, number and jump like three do.
#include <gtest/gtest.h>

#include <string>

#include "bookmark_fixture.h"
#include "bookmarks/bookmark_commands.h"
#include "platform/screen/keys.h"

namespace {

class RobustBookmarkLimitsTest : public ScriptedTest {};

TEST_F(RobustBookmarkLimitsTest, TenThousandBookmarksListAndTheLastIsReached) {
  TFakeBookView view;
  view.Max = 100000;
  for (int i = 0; i < 10000; ++i) view.Add(i * 7, "Закладка " + std::to_string(i + 1));
  Script({"", {kbCtrlPgDn, kbEnter}});
  ShowBookmarkList(view);
  ASSERT_TRUE(DialogShown());
  EXPECT_TRUE(ShownContains("  1. Закладка 1 "));
  EXPECT_EQ(view.Scrolls, std::vector<std::int32_t>{9999 * 7});

  // The last one's line takes as many columns as its number has digits.
  EXPECT_EQ(BookmarkListLine(10000, *view.List->At(9999)), "10000. " + Cp("Закладка 10000"));
}

}  // namespace
