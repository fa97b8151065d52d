// The book selection dialogs: item texts of both lists for every mark with
// file names shown and hidden, the dialogs' place on screens of any size,
// choosing and cancelling, books that cannot be opened, what a choice opens,
// and clearing the remembered books while windows still hold their lists.
#include "library/select_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/program_commands.h"
#include "library/scripted_dialog.h"
#include "platform/screen/keys.h"

namespace {

class SelectDialogsTest : public ScriptedTest {
 protected:
  SelectDialogsTest() { Reset(); }
  ~SelectDialogsTest() override {
    Reset();
    ShowFileNames = true;
  }
  static void Reset() {
    RecentLimit = 50;
    RecentBooks = TBookList(50, 5);
    FileList.FreeAll();
    ShowFileNames = true;
  }
  // Names and descriptions in UTF-8.
  static TFileEntry* List(const char* name, const char* description) {
    auto entry = std::make_unique<TFileEntry>(name);
    entry->SetDescription(Cp(description));
    TFileEntry* raw = entry.get();
    FileList.Insert(std::move(entry));
    return raw;
  }
  // Appended, so the first remembered is at position 0. Exists is set here,
  // not by the file system.
  static TBookRecord* Remember(const char* name, const char* dir, bool exists, std::int32_t top = 0,
                               TBookmarkListPtr marks = nullptr) {
    RecentBooks.Insert(
        std::make_unique<TBookRecord>(name, dir, Cp("старое описание"), top, std::move(marks)));
    TBookRecord* r = RecentBooks.At(RecentBooks.Count() - 1);
    r->Exists = exists;
    return r;
  }
  static void Link() {
    LinkBooks();
    LinkEntries();
  }
};

TEST_F(SelectDialogsTest, FileItemTextWithAndWithoutFileNames) {
  struct TCase {
    const char* Name;
    const char* Description;
    bool Names;
    const char* Text;
  };
  const TCase cases[] = {
      {"WAR.TXT", "Война и мир", true, "[ WAR.TXT      ] Война и мир"},
      {"ABCDEFGH.TXT", "d", true, "[ ABCDEFGH.TXT ] d"},
      {"A", "", true, "[ A            ] "},
      {"WAR.TXT", "Война и мир", false, "Война и мир"},
      {"A", "", false, ""},  // an empty line that can still be chosen
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ShowFileNames = c.Names;
    TFileEntry entry(c.Name);
    entry.SetDescription(Cp(c.Description));
    EXPECT_EQ(FileItemText(entry), Cp(c.Text));
  }
}

TEST_F(SelectDialogsTest, RecentItemTextForEveryMarkWithAndWithoutFileNames) {
  struct TCase {
    const char* What;
    bool Listed;
    bool Exists;
    bool Names;
    const char* Text;
  };
  // A listed book shows the current listing's description, never the old one.
  const TCase cases[] = {
      {"listed here", true, true, true, "√ [ WAR.TXT      ] Война и мир"},
      {"listed here", true, true, false, "√ Война и мир"},
      {"listed here though gone from its old place", true, false, false, "√ Война и мир"},
      {"elsewhere", false, true, true, "→ [ WAR.TXT      ] /old/books/"},
      {"elsewhere", false, true, false, "→ [ WAR.TXT      ] /old/books/"},
      {"cannot be opened", false, false, true, "  [ WAR.TXT      ] /old/books/"},
      {"cannot be opened", false, false, false, "  [ WAR.TXT      ] /old/books/"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.What) + (c.Names ? ", names" : ", no names"));
    Reset();
    ShowFileNames = c.Names;
    if (c.Listed) List("WAR.TXT", "Война и мир");
    TBookRecord* record = Remember("WAR.TXT", "/old/books/", c.Exists);
    Link();
    EXPECT_EQ(RecentItemText(*record), Cp(c.Text));
  }
  // The arrow is the byte the text screen draws as one.
  Reset();
  TBookRecord* elsewhere = Remember("X", "/x/", true);
  EXPECT_EQ(RecentItemText(*elsewhere).substr(0, 2), std::string("\x1A "));
}

TEST_F(SelectDialogsTest, ViewersCutTheirTextsAndAnswerEmptyOutsideTheList) {
  List("WAR.TXT", "Война и мир");
  Remember("WAR.TXT", "/b/", true);
  Link();
  TFileListViewer files(TRect(0, 0, 10, 5), nullptr);
  TRecentListViewer recent(TRect(0, 0, 10, 5), nullptr);
  EXPECT_EQ(files.Range, 1);
  EXPECT_EQ(recent.Range, 1);
  EXPECT_EQ(files.GetText(0, 9), "[ WAR.TXT");
  EXPECT_EQ(recent.GetText(0, 4), Cp("√ [ "));
  EXPECT_EQ(files.GetText(1, 80), "");
  EXPECT_EQ(recent.GetText(-1, 80), "");
  EXPECT_EQ(files.GetText(0, -1), "");
}

TEST_F(SelectDialogsTest, BoundsFromTheApplicationKeptUsableOnSmallScreens) {
  struct TCase {
    TPoint App;
    TRect Bounds;
  };
  const TCase cases[] = {
      {{80, 25}, TRect(3, 2, 77, 21)},                                    // 74 by 19
      {{200, 60}, TRect(3, 2, 197, 56)}, {{43, 12}, TRect(3, 2, 40, 8)},  // exactly the least, 37 by 6
      {{40, 12}, TRect(3, 2, 40, 8)},                                     // grown to the least
      {{38, 10}, TRect(1, 2, 38, 8)},                                     // and moved back onto the desktop
      {{20, 6}, TRect(0, 0, 37, 6)},                                      // a desktop smaller than the least
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.App.X);
    EXPECT_EQ(SelectDialogBounds(c.App, {c.App.X, c.App.Y - 2}), c.Bounds);
  }
}

TEST_F(SelectDialogsTest, DialogsHaveTheirTitlesHelpContextsAndControls) {
  List("WAR.TXT", "Война и мир");
  Remember("OLD.TXT", "/old/", true);
  Script({"", {kbEsc}});
  EXPECT_EQ(ChooseFromFileList(), -1);
  ASSERT_TRUE(DialogShown());
  // Desktop (3, 2) is screen (3, 3); 74 by 19; list texts from screen column 5.
  EXPECT_EQ(ShownCells(3, 3, 1), "╔");
  EXPECT_EQ(ShownCells(76, 21, 1), "╝");
  EXPECT_NE(ShownCells(3, 3, 74).find("Выбор файла"), std::string::npos);
  EXPECT_EQ(ShownCells(5, 4, 28), "[ WAR.TXT      ] Война и мир");
  const std::string buttons = ShownCells(3, 19, 74);
  EXPECT_NE(buttons.find("Выбор"), std::string::npos);
  EXPECT_NE(buttons.find("Отмена"), std::string::npos);
  EXPECT_NE(buttons.find('?'), std::string::npos);

  Script({"", {kbEsc}});
  EXPECT_EQ(ChooseFromRecentBooks(), -1);
  EXPECT_NE(ShownCells(3, 3, 74).find("Выбор ранее открывавшегося файла"), std::string::npos);
  EXPECT_EQ(ShownCells(5, 4, 24), "→ [ OLD.TXT      ] /old/");

  EXPECT_EQ(TFileSelectDialog(TRect(0, 0, 74, 19)).HelpCtx, hcSelectBook);
  EXPECT_EQ(TRecentSelectDialog(TRect(0, 0, 74, 19)).HelpCtx, hcRecentBooks);
}

TEST_F(SelectDialogsTest, ChoosingFromTheFileList) {
  struct TCase {
    const char* What;
    std::vector<std::uint16_t> Keys;
    int Chosen;
  };
  const TCase cases[] = {
      {"Enter at the first item", {kbEnter}, 0},
      {"down to the third", {kbDown, kbDown, kbEnter}, 2},
      {"past the end stays on the last", {kbEnd, kbDown, kbEnter}, 2},
      {"Esc", {kbDown, kbEsc}, -1},
      {"the cancel button", {kbDown, kbTab, kbTab, kbEnter}, -1},
      {"Alt with the hot letter of Выбор", {kbDown, kbAltD}, 1},
  };
  List("A.TXT", "");
  List("B.TXT", "");
  List("C.TXT", "");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Script({"", c.Keys});
    EXPECT_EQ(ChooseFromFileList(), c.Chosen);
  }
}

TEST_F(SelectDialogsTest, EmptyListsShowNothing) {
  Script({"", {kbEnter}});
  EXPECT_EQ(ChooseFromFileList(), -1);
  EXPECT_EQ(ChooseFromRecentBooks(), -1);
  EXPECT_FALSE(DialogShown());
}

TEST_F(SelectDialogsTest, RecentBookThatCannotBeOpenedIsNotChosen) {
  struct TCase {
    const char* What;
    bool Listed;
    bool Exists;
    int Chosen;
  };
  const TCase cases[] = {
      {"listed here", true, false, 1},
      {"elsewhere", false, true, 1},
      {"neither: nothing happens", false, false, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Reset();
    if (c.Listed) List("B.TXT", "");
    Remember("A.TXT", "/a/", true);
    Remember("B.TXT", "/b/", c.Exists);
    Link();
    Script({"", {kbDown, kbEnter}});
    EXPECT_EQ(ChooseFromRecentBooks(), c.Chosen);
    EXPECT_EQ(RecentBooks.Count(), 2);  // the record stays either way
  }
}

TEST_F(SelectDialogsTest, WorksOnATinyScreen) {
  app.Resize({30, 8});
  List("A.TXT", "");
  List("B.TXT", "");
  Script({"", {kbDown, kbEnter}});
  EXPECT_EQ(ChooseFromFileList(), 1);
  EXPECT_TRUE(DialogShown());
}

// The record of a book that is gone elsewhere stands for the listed book of
// its name (a moved library), and opens it from here.
TEST_F(SelectDialogsTest, AMovedRecordOpensTheListedBook) {
  FileListDirectory = "/books/";
  auto marks = std::make_shared<TBookmarkList>(10, 10);
  marks->Insert(std::make_unique<TBookmark>(7, "m"));
  TFileEntry* war = List("WAR.TXT", "Война и мир");
  TFileEntry* fresh = List("NEW.TXT", "Новая");
  TBookRecord* old = Remember("WAR.TXT", "/old/", true, 120, marks);
  Link();

  // From the listing: the current directory, at the remembered line with its bookmarks.
  TBookToOpen a = BookOfEntry(*war, "/books/");
  EXPECT_EQ(a.FileName, "WAR.TXT");
  EXPECT_EQ(a.Directory, "/books/");
  EXPECT_EQ(a.Description, Cp("Война и мир"));
  EXPECT_EQ(a.TopLine, 120);
  EXPECT_EQ(a.Bookmarks, marks);
  // Never read before: from its start, without a list.
  TBookToOpen b = BookOfEntry(*fresh, "/books/");
  EXPECT_EQ(b.TopLine, 0);
  EXPECT_EQ(b.Bookmarks, nullptr);
  // From the remembered books: its description, and the listed book.
  ASSERT_EQ(old->Entry, war);
  TBookToOpen c = BookOfRecord(*old);
  EXPECT_EQ(c.Directory, "/books/");
  EXPECT_EQ(c.Description, Cp("старое описание"));
  EXPECT_EQ(c.TopLine, 120);
  EXPECT_EQ(c.Bookmarks, marks);
}

TEST_F(SelectDialogsTest, ClearingAsksFirst) {
  struct TCase {
    std::vector<std::uint16_t> Keys;
    bool Confirmed;
  };
  const TCase cases[] = {{{kbEnter}, true}, {{kbEsc}, false}, {{kbTab, kbEnter}, false}};
  for (const TCase& c : cases) {
    Script({"", c.Keys});
    EXPECT_EQ(ConfirmClearRecent(), c.Confirmed);
    EXPECT_TRUE(ShownContains("Подтвержден"));
    // The box wraps the question.
    EXPECT_TRUE(ShownContains("В натуре очистить"));
    EXPECT_TRUE(ShownContains("открывавшихся книг?"));
  }
}

TEST_F(SelectDialogsTest, ClearingKeepsTheListsOfOpenBooks) {
  // Two open books hold their records' lists, as book views do.
  TFileEntry* a = List("A.TXT", "");
  TBookRecord* ra = Remember("A.TXT", "/books/", true);
  Remember("B.TXT", "/books/", true);
  Link();
  ra->Bookmarks->Insert(std::make_unique<TBookmark>(3, "kept"));
  TBookmarkListPtr viewA = RecentBooks.At(0)->Bookmarks;
  TBookmarkListPtr viewB = RecentBooks.At(1)->Bookmarks;

  ClearRecentBooks();
  EXPECT_TRUE(RecentBooks.Empty());
  EXPECT_EQ(a->Book, nullptr);
  ASSERT_EQ(viewA->Count(), 1);
  EXPECT_EQ(viewA->At(0)->Name, "kept");
  viewA->Insert(std::make_unique<TBookmark>(9, "after"));  // the window goes on working

  // Closing the two windows yields a list of exactly those two books.
  RememberBook("A.TXT", "/books/", "", 5, viewA);
  RememberBook("B.TXT", "/books/", "", 0, viewB);
  ASSERT_EQ(RecentBooks.Count(), 2);
  EXPECT_EQ(RecentBooks.At(0)->FileName, "B.TXT");
  EXPECT_EQ(RecentBooks.At(1)->FileName, "A.TXT");
  EXPECT_EQ(RecentBooks.At(1)->Bookmarks->Count(), 2);
  EXPECT_EQ(a->Book, RecentBooks.At(1));
}

}  // namespace
