// The change-directory dialog on a scratch directory: the tree it shows,
// moving through it, OK making the chosen directory current, a path that
// is no directory refused with the dialog kept open, Cancel, and a tree
// deeper than a path text holds.
#include "platform/dialogs/chdir_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_fixture.h"
#include "platform/dialogs/history_buffer.h"
#include "platform/dialogs/input_line.h"
#include "platform/screen/keys.h"
#include "platform/sys/directory.h"
#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"

namespace {

constexpr std::uint8_t kDirList = 100;

class ChDirDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.Path().empty());
    scratch.MakeDir("books/alpha");
    scratch.MakeDir("books/beta");
    scratch.MakeDir("books/gamma/deep");
    saved = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Of("books"));
    books = sys::GetCurrentDir();
    HistoryBuffer().Clear();
  }
  void TearDown() override {
    std::filesystem::current_path(saved);
    HistoryBuffer().Clear();
  }

  TScratchDir scratch;
  std::filesystem::path saved;
  std::string books;  // ends in '/'
};

TEST_F(ChDirDialogTest, TreeRunsFromTheRootToTheDirectoryAndItsSubdirectories) {
  auto* d = new TChDirDialog(cdHelpButton, kDirList);
  EXPECT_EQ(d->DirInput->Data, books.substr(0, books.size() - 1));
  const std::vector<TDirEntry>& dirs = d->DirList->Dirs;
  ASSERT_GE(dirs.size(), 5u);
  EXPECT_EQ(dirs.front().Text, Cp("└─┬/"));
  EXPECT_EQ(dirs.front().Directory, "/");
  std::size_t n = dirs.size();
  // Each level two columns deeper; the directory shown, then its three
  // subdirectories hanging from its fork.
  std::string pad((n - 3) * 2, ' ');
  EXPECT_EQ(dirs[n - 4].Text, pad.substr(2) + Cp("└─┬books"));
  EXPECT_EQ(dirs[n - 4].Directory, books);
  EXPECT_EQ(dirs[n - 3].Text, pad + Cp("└┬─alpha"));
  EXPECT_EQ(dirs[n - 2].Text, pad + Cp(" ├─beta"));
  EXPECT_EQ(dirs[n - 1].Text, pad + Cp(" └─gamma"));
  EXPECT_EQ(dirs[n - 1].Directory, books + "gamma/");
  EXPECT_EQ(d->DirList->Focused, static_cast<int>(n - 4));
  delete d;
}

TEST_F(ChDirDialogTest, TitleLabelsAndButtonsStandWhereTheyBelong) {
  for (std::uint16_t options : {cdNormal, cdHelpButton}) {
    SCOPED_TRACE(options);
    auto* d = new TChDirDialog(options, kDirList);
    Show(d);
    EXPECT_EQ(d->GetBounds(), TRect(16, 2, 64, 20));
    // Dialog rows on the screen: the desktop starts on row 1.
    const struct {
      int y;
      const char* text;
      bool shown;
    } cases[] = {
        {0, " Change Directory ", true},
        {2, " Путь", true},
        {5, " Дерево директориев", true},
        {6, " Ok ", true},
        {9, " Сменить", true},
        {12, " Назад ", true},
        {15, " ? ", options == cdHelpButton},
    };
    for (const auto& c : cases)
      EXPECT_EQ(Row(1 + 2 + c.y).find(c.text) != std::string::npos, c.shown) << c.text << "\n" << Screen();
    app.DeskTop->Destroy(d);
  }
}

TEST_F(ChDirDialogTest, ALoneBranchLosesItsFork) {
  auto* d = new TChDirDialog(cdNormal, kDirList);
  d->ShowDirectory(books + "gamma/");
  EXPECT_EQ(d->DirList->Dirs.back().Text.substr(d->DirList->Dirs.back().Text.find(Cp("└"))), Cp("└──deep"));
  d->ShowDirectory(books + "gamma/deep/");
  EXPECT_EQ(d->DirList->Dirs.back().Text.substr(d->DirList->Dirs.back().Text.find(Cp("└"))), Cp("└──deep"));
  delete d;
}

TEST_F(ChDirDialogTest, ChangeShowsTheFocusedDirectoryAndOkMakesItCurrent) {
  term.PushKey(kbAltL);  // "~Д~ерево": the tree, whose Enter is "Сменить"
  term.PushKey(kbDown);  // alpha
  term.PushKey(kbDown);  // beta
  term.PushKey(kbEnter);
  term.PushKey(kbAltK);  // "O~k~"
  auto* d = new TChDirDialog(cdHelpButton, kDirList);
  std::string shown;
  term.OnEmpty([&](TMemoryTerminal&) { shown = "ran out"; });
  EXPECT_EQ(app.ExecuteDialog(d, nullptr), cmOK);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(sys::GetCurrentDir(), books + "beta/");
  EXPECT_EQ(HistoryBuffer().Entries(kDirList), (std::vector<std::string>{books + "beta"}));
}

TEST_F(ChDirDialogTest, RevertGoesBackToTheCurrentDirectory) {
  auto* d = new TChDirDialog(cdNormal, kDirList);
  Show(d);
  SendKey(d, kbAltL);
  SendKey(d, kbDown);
  SendKey(d, kbEnter);
  EXPECT_EQ(d->DirInput->Data, books + "alpha");
  SendKey(d, kbAltY);  // "~Н~азад" lies on Y
  EXPECT_EQ(d->DirInput->Data, books.substr(0, books.size() - 1));
  EXPECT_EQ(sys::GetCurrentDir(), books);  // nothing changes before OK
}

TEST_F(ChDirDialogTest, APathThatIsNoDirectoryIsRefusedAndTheDialogStaysOpen) {
  scratch.Write("books/file.txt", "x");
  for (const std::string& typed : {scratch.Of("missing"), scratch.Of("books/file.txt")}) {
    SCOPED_TRACE(typed);
    term.PushText(typed);
    term.PushKey(kbEnter);
    std::string shown;
    int step = 0;
    term.OnEmpty([&](TMemoryTerminal& t) {
      if (step++ == 0) {
        shown = Screen();
        t.PushKey(kbEnter);  // closes the message
        t.PushKey(kbEsc);    // and then cancels the dialog
      }
    });
    EXPECT_EQ(app.ExecuteDialog(new TChDirDialog(cdNormal, kDirList), nullptr), cmCancel);
    EXPECT_NE(shown.find("Invalid directory."), std::string::npos);
    EXPECT_NE(shown.find("Ошибка"), std::string::npos);
    EXPECT_EQ(sys::GetCurrentDir(), books);
    EXPECT_EQ(HistoryBuffer().Count(kDirList), 0);
  }
}

TEST_F(ChDirDialogTest, ATypedRelativePathIsTakenFromTheCurrentDirectory) {
  term.PushText("gamma/deep");
  term.PushKey(kbEnter);
  EXPECT_EQ(app.ExecuteDialog(new TChDirDialog(cdNormal, kDirList), nullptr), cmOK);
  EXPECT_EQ(sys::GetCurrentDir(), books + "gamma/deep/");
}

TEST_F(ChDirDialogTest, EnterInThePathLineIsOkAgainOnceTheTreeLostTheFocus) {
  term.PushText(scratch.Of("books/gamma"));
  term.PushKey(kbTab);  // the tree, where Enter is "Сменить"
  term.PushKey(kbUp);
  term.PushKey(kbShiftTab);  // back to the line
  term.PushKey(kbEnter);
  EXPECT_EQ(app.ExecuteDialog(new TChDirDialog(cdNormal, kDirList), nullptr), cmOK);
  EXPECT_EQ(sys::GetCurrentDir(), books + "gamma/");
}

// Eight levels of long Russian names: the deepest ones lie beyond 255
// bytes, yet each is chosen through the tree and becomes current.
TEST_F(ChDirDialogTest, ADirectoryDeeperThanAPathTextIsChosenThroughTheTree) {
  std::string rel = "long";
  std::vector<std::string> names;
  for (int i = 1; i <= 8; ++i) {
    names.push_back("Очень длинное имя каталога номер " + std::to_string(i));
    rel += "/" + names.back();
  }
  scratch.MakeDir(rel);
  const std::filesystem::path deepest = scratch.Of(rel);
  ASSERT_GT(Cp(deepest.string()).size(), 300u);

  auto* d = new TChDirDialog(cdNormal, kDirList);
  d->ShowDirectory(scratch.Of("long/"));
  term.PushKey(kbAltL);
  for (std::size_t i = 0; i < names.size(); ++i) {
    term.PushKey(kbEnd);  // the only subdirectory
    term.PushKey(kbEnter);
  }
  std::string line;
  std::string lastRow;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (!line.empty()) return;
    line = d->DirInput->Data;
    lastRow = d->DirList->Dirs[static_cast<std::size_t>(d->DirList->Focused)].Text;
    t.PushKey(kbAltK);
  });
  EXPECT_EQ(app.ExecuteDialog(d, nullptr), cmOK);
  EXPECT_LE(line.size(), sys::kMaxPathText);
  // The tree still names the level by its long name.
  EXPECT_TRUE(lastRow.ends_with(Cp(names.back()))) << lastRow;
  EXPECT_EQ(std::filesystem::current_path(), deepest);
  EXPECT_EQ(sys::GetCurrentDir(), line + "/");
  EXPECT_EQ(HistoryBuffer().Entries(kDirList), (std::vector<std::string>{line}));
}

}  // namespace
