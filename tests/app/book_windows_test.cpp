// Window numbers, the single-window option, closing all book windows and
// opening again the books that were open.
#include "app_fixture.h"
#include "util/file_names.h"

namespace {

using BookWindowsTest = AppTest;

// Windows() lists windows by stacking order, bottom first, so the expected vectors check the
// number and the place of each window at once.
TEST_F(BookWindowsTest, TheSmallestFreeNumberIsTaken) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}) Book(n, 5);
  Start();
  OpenListed("A.TXT");
  EXPECT_EQ(Numbers(), std::vector<int>({1}));
  OpenListed("B.TXT");
  OpenListed("C.TXT");
  OpenListed("D.TXT");
  Close(Windows()[2]);  // number 3
  EXPECT_EQ(Numbers(), std::vector<int>({1, 2, 4}));
  OpenListed("E.TXT");
  // E fills the gap left by number 3 but lies on top of number 4, hence 3 comes last.
  EXPECT_EQ(Numbers(), std::vector<int>({1, 2, 4, 3}));
  EXPECT_EQ(app->DeskTop->Current, Windows().back()) << "the new window is selected";
  Close(Windows().back());
  OpenListed("C.TXT");
  EXPECT_EQ(Numbers(), std::vector<int>({1, 2, 4, 3}));
}

TEST_F(BookWindowsTest, EveryBookWindowCoversTheDesktopAndFollowsResizes) {
  Book("A.TXT", 5);
  Start();
  OpenListed("A.TXT");
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->GetBounds(), app->DeskTop->GetExtent());
  term->Resize(100, 40);
  // Resizing the terminal alone does not reach the program here; it is told the new size by hand.
  // Of the 40 rows, 38 belong to the desktop.
  app->Resize(term->Size());
  EXPECT_EQ(Windows()[0]->Size, (TPoint{100, 38}));
}

TEST_F(BookWindowsTest, NoFiftyFirstWindow) {
  Book("A.TXT", 3);
  Script({{{kbEnter}}, {{kbEnter}}});  // choose the book; close the message
  Start();
  // The same book is opened each time: a book that is already open gets another window, so one
  // file is enough to use up all 50 numbers.
  for (int i = 0; i < TReaderApp::kMaxWindowNumber; ++i) OpenListed("A.TXT");
  ASSERT_EQ(Windows().size(), 50u);
  app->DispatchCommand(cmSelectBook);  // F3 with Enter: the listed book once more
  EXPECT_EQ(Windows().size(), 50u);
  int biggest = 0;
  for (int n : Numbers()) biggest = std::max(biggest, n);
  EXPECT_EQ(biggest, 50);
  // NextStep keeps the screen before it queues a step's keys, so Seen[0] is the screen that waits
  // for the choice and Seen[1] the message before Enter closes it.
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_TRUE(SeenAt(1, "Нельзя открыть больше 50 окон")) << Seen[1];
}

TEST_F(BookWindowsTest, SingleWindowClosesTheOpenBookFirst) {
  Book("A.TXT", 5);
  Book("B.TXT", 5);
  Start();
  app->SingleWindow = true;
  OpenListed("A.TXT");
  OpenListed("B.TXT");
  EXPECT_EQ(WindowFiles(), std::vector<std::string>({"B.TXT"}));
  // A was closed before B took its number, so 1 was free again; the other order would have given B
  // number 2.
  EXPECT_EQ(Numbers(), std::vector<int>({1}));
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"A.TXT"}));
  EXPECT_EQ(FileList.At(0)->Book, RecentBooks.At(0)) << "the remembered book is linked to its entry";
}

TEST_F(BookWindowsTest, CloseAllBooksRemembersBottomMostFirst) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) Book(n, 60);
  Start();
  OpenListed("A.TXT", 10);
  OpenListed("B.TXT", 20);
  OpenListed("C.TXT", 30);
  app->CloseAllBooks();
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(app->OpenBookCount, 3);
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"A.TXT", "B.TXT", "C.TXT"}));
  EXPECT_EQ(RecentBooks.At(1)->TopLine, 20);

  // Reopening goes by the remembered books and the count that CloseAllBooks has just left. Opening
  // them in list order puts C last and so on top again.
  app->ReopenBooks();
  EXPECT_EQ(WindowFiles(), std::vector<std::string>({"A.TXT", "B.TXT", "C.TXT"}));
  EXPECT_EQ(Numbers(), std::vector<int>({1, 2, 3}));
  EXPECT_EQ(app->DeskTop->Current, Windows().back()) << "the topmost book is selected again";
  EXPECT_EQ(Windows()[2]->View->TopLine(), 30);
}

TEST_F(BookWindowsTest, CloseAllBooksOnAnEmptyDesktopCountsNothing) {
  Start();
  // A stale count, to show that CloseAllBooks sets the number afresh even when there is nothing to
  // close.
  app->OpenBookCount = 7;
  app->CloseAllBooks();
  EXPECT_EQ(app->OpenBookCount, 0);
}

// Remembered books A, B, C (A first); which are reopened.
struct TReopenCase {
  // Becomes the end of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* Name;
  // The most books to open; a record whose book is gone does not use any of it up.
  std::int16_t OpenBookCount;
  bool SingleWindow;
  bool DeleteFirst;
  std::vector<std::string> Opened;
};

class ReopenTest : public AppTest, public testing::WithParamInterface<TReopenCase> {};

TEST_P(ReopenTest, OpensUpToTheCountInListOrder) {
  const TReopenCase& c = GetParam();
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) Book(n, 5);
  Start();
  OpenListed("A.TXT");
  OpenListed("B.TXT");
  OpenListed("C.TXT");
  app->CloseAllBooks();
  if (c.DeleteFirst) {
    sys::RemoveFile(Lib() + "A.TXT");
    // The file and its entry both have to go: a record whose book is still listed counts as
    // present even without the file.
    FileList.AtFree(0);  // no longer listed either
  }
  // Set only after CloseAllBooks, which stored 3 here. SingleWindow also waits until now, as it
  // would have closed A and B while the three books were being opened.
  app->OpenBookCount = c.OpenBookCount;
  app->SingleWindow = c.SingleWindow;
  app->ReopenBooks();
  EXPECT_EQ(WindowFiles(), c.Opened);
}

// In gone_skipped a count of 2 passes over A and still opens two books, B and C. In the single
// cases the first book that opens ends the run despite a count of 3.
INSTANTIATE_TEST_SUITE_P(Cases, ReopenTest,
                         testing::Values(TReopenCase{"all", 3, false, false, {"A.TXT", "B.TXT", "C.TXT"}},
                                         TReopenCase{"fewer", 2, false, false, {"A.TXT", "B.TXT"}},
                                         TReopenCase{"none", 0, false, false, {}},
                                         TReopenCase{"single", 3, true, false, {"A.TXT"}},
                                         TReopenCase{"gone_skipped", 2, false, true, {"B.TXT", "C.TXT"}},
                                         TReopenCase{"gone_single", 3, true, true, {"B.TXT"}}),
                         [](const testing::TestParamInfo<TReopenCase>& p) {
                           return std::string(p.param.Name);
                         });

TEST_F(BookWindowsTest, AListedBookIsReopenedFromItsOwnDirectory) {
  // The record names another directory; a same-named book is listed here.
  dir.MakeDir("old");
  dir.Write("old/WAR.TXT", Lines("old", 5));
  Book("WAR.TXT", 5);
  Start();
  app->OpenBook("WAR.TXT", dir.Of("old") + "/", "war", 0, nullptr);
  app->CloseAllBooks();
  LinkEntries();
  app->ReopenBooks();
  ASSERT_EQ(Windows().size(), 1u);
  // Both directories hold a WAR.TXT, so only the window's directory tells which of them was
  // opened.
  EXPECT_EQ(Windows()[0]->Directory, dir.Of("old") + "/");
}

TEST_F(BookWindowsTest, ABookThatCannotOpenStillCountsAndIsKept) {
  Book("A.TXT", 5);
  Book("X.TXT", 5);
  // Enter closes the message about X; without this step the script would be used up and the
  // terminal would ask to quit.
  Script({{{kbEnter}}});
  Start();
  OpenListed("X.TXT");
  OpenListed("A.TXT");
  app->CloseAllBooks();
  LinkEntries();
  // Still listed, so its record counts as present, but the file is gone.
  std::filesystem::remove(Lib() + "X.TXT");
  // X was opened first and heads the list. Its failed opening uses up the count of 1, so A stays
  // closed, unlike a record that is skipped as gone.
  app->OpenBookCount = 1;
  app->ReopenBooks();  // X cannot open: its message, then the loop ends
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(SeenAt(0, "Не могу найти файл X.TXT")) << (Seen.empty() ? "" : Seen[0]);
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"X.TXT", "A.TXT"})) << "nothing remembered is lost";
}

// A library moved elsewhere: the record whose book is gone stands for the
// book of the same name listed here, and reopens it where reading stopped.
TEST_F(BookWindowsTest, AMovedLibraryReopensItsBooksFromWhereTheyAreNow) {
  dir.MakeDir("old");
  dir.Write("old/X.TXT", "x\r\n");
  Book("A.TXT", 5);
  Book("X.TXT", 60);
  Start();
  app->OpenBook("X.TXT", dir.Of("old") + "/", "x", 0, nullptr);
  app->CloseAllBooks();
  // The old directory goes only now, since the book had to be there to be opened and remembered.
  std::filesystem::remove_all(dir.Of("old"));
  LinkEntries();
  LinkBooks();
  ASSERT_NE(FindEntry("X.TXT")->Book, nullptr);
  app->OpenBookCount = 1;
  app->ReopenBooks();
  ASSERT_EQ(Windows().size(), 1u);
  // The record was made for the old directory, but the window reads from the current one, because
  // the old copy no longer exists.
  EXPECT_EQ(Windows()[0]->Directory, app->CurrentDir);
}

}  // namespace
