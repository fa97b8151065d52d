// The remembered books at the largest limit the options allow: 10,000
// records kept in order by RememberBook, listed by the dialog, and the last
// one chosen.
#include <gtest/gtest.h>

#include <string>

#include "library/scripted_dialog.h"
#include "library/select_dialogs.h"
#include "platform/screen/keys.h"

namespace {

class RobustLibraryLimitsTest : public ScriptedTest {
 protected:
  RobustLibraryLimitsTest() { Reset(); }
  ~RobustLibraryLimitsTest() override { Reset(); }
  static void Reset() {
    RecentLimit = 50;
    RecentBooks = TBookList(50, 5);
    FileList.FreeAll();
  }
};

TEST_F(RobustLibraryLimitsTest, TenThousandRememberedBooksAreKeptListedAndChosen) {
  RecentLimit = 10000;
  for (int i = 0; i < 10001; ++i) RememberBook("B" + std::to_string(i) + ".TXT", "/gone/", "", i, nullptr);
  ASSERT_EQ(RecentBooks.Count(), 10000);
  EXPECT_EQ(RecentBooks.At(0)->FileName, "B10000.TXT");
  EXPECT_EQ(RecentBooks.At(9999)->FileName, "B1.TXT");  // B0 went at the limit
  // Reading an old book again moves it to the front, once.
  RememberBook("B1.TXT", "/gone/", "", 5, nullptr);
  ASSERT_EQ(RecentBooks.Count(), 10000);
  EXPECT_EQ(RecentBooks.At(0)->FileName, "B1.TXT");
  EXPECT_EQ(RecentBooks.At(9999)->FileName, "B2.TXT");

  // The last record can be chosen when its book is there.
  RecentBooks.At(9999)->Exists = true;
  Script({"", {kbCtrlPgDn, kbEnter}});
  EXPECT_EQ(ChooseFromRecentBooks(), 9999);
  EXPECT_TRUE(ShownContains("Выбор ранее открывавшегося файла"));
}

}  // namespace
