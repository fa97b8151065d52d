// Help in the event fetch: F1 and the "~?~" buttons show the topic of the
// focused view's context from the book directory's help file; nothing
// happens without a help file, with a damaged one or inside help; the Help
// command goes on unchanged.
#include "app/help_hook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/colors.h"
#include "app/options_dialog.h"
#include "bookmarks/bookmark_commands.h"
#include "commands/program_commands.h"
#include "library/select_dialogs.h"
#include "library/state_file.h"
#include "platform/help/help_file.h"
#include "platform/help/help_window.h"
#include "platform/sys/scratch_dir.h"
#include "settings_fixture.h"
#include "viewer/go_to_line.h"
#include "viewer/search.h"

namespace {

class HelpTest : public SettingsTest {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(KP_SOURCE_DIR) + "/books/KALIPSON.HLP", std::ios::binary);
    ASSERT_TRUE(in.good());
    helpFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    dir.Write("KALIPSON.HLP", helpFile);
    app->HelpDir = dir.Dir();
  }

  // The help windows open in the application right now.
  std::vector<THelpWindow*> HelpWindows() const {
    std::vector<THelpWindow*> found;
    for (TView* v : app->Children)
      if (auto* h = dynamic_cast<THelpWindow*>(v)) found.push_back(h);
    return found;
  }

  // Runs `run` with the keys given; whenever the script runs dry, the help
  // window shown (if any) is noted and closed with Esc, otherwise Esc closes
  // what is open. Gives the contexts of the help windows seen.
  std::vector<int> ContextsShown(const std::function<void()>& run,
                                 std::initializer_list<std::uint16_t> keys = {kbF1}) {
    std::vector<int> contexts;
    for (std::uint16_t k : keys) term.PushKey(k);
    int steps = 0;
    term.OnEmpty([&](TMemoryTerminal& t) {
      if (++steps > 10) return;
      std::vector<THelpWindow*> shown = HelpWindows();
      if (!shown.empty()) contexts.push_back(shown.back()->Viewer->Context());
      t.PushKey(kbEsc);
    });
    run();
    term.OnEmpty(nullptr);
    return contexts;
  }

  std::function<void()> Dialog(TView* d) {
    return [this, d] { app->ExecuteDialog(d, nullptr); };
  }

  TScratchDir dir;
  std::string helpFile;
  std::string masks = "*.TXT", descMasks = "*.BBS";
  bool longNames = true, single = false;
};

TEST_F(HelpTest, F1ShowsTheTopicOfTheFocusedView) {
  TPoint view{78, 21};
  TPoint screen = app->Size;
  TPoint desk = app->DeskTop->Size;
  struct Case {
    const char* name;
    std::function<void()> run;
    int context;
  };
  TOptionSettings settings{masks, descMasks, dir.Dir(), longNames, single};
  TPalette palette = ReaderPalettes()[0];
  const Case cases[] = {
      {"options", [&] { RunOptionsDialog(*app, settings); }, hcOptions},
      {"colours", [&] { RunColorsDialog(*app, palette); }, hcColors},
      {"search", Dialog(MakeSearchDialog(view)), hcFind},
      {"go to line", Dialog(MakeGoToLineDialog(view, 100)), hcGoToLine},
      {"select book", Dialog(new TFileSelectDialog(SelectDialogBounds(screen, desk))), hcSelectBook},
      {"recent books", Dialog(new TRecentSelectDialog(SelectDialogBounds(screen, desk))), hcRecentBooks},
      {"bookmark list", Dialog(new TBookmarkListDialog(BookmarkListDialogBounds(view, desk))),
       hcBookmarkList},
      {"empty desktop", [&] { app->Run(); }, hcNoContext},
  };
  for (const Case& c : cases) EXPECT_EQ(ContextsShown(c.run), std::vector<int>{c.context}) << c.name;
}

TEST_F(HelpTest, F1InABookWindowShowsTheBookWindowTopic) {
  dir.Write("BOOK.TXT", "Строка\r\n"_866);
  ASSERT_NE(Open(dir.Dir(), "BOOK.TXT"), nullptr);
  EXPECT_EQ(ContextsShown([&] { app->Run(); }), std::vector<int>{hcBookWindow});
}

TEST_F(HelpTest, HelpButtonsLeaveTheirDialogsOpenAndTheCommandGoesOn) {
  TOptionSettings settings{masks, descMasks, dir.Dir(), longNames, single};
  struct Case {
    const char* name;
    std::function<void()> press;  // the dialog's "~?~" button
    std::function<std::uint16_t()> run;
    int context;
  };
  const Case cases[] = {
      // Clicked: the options dialog's button at dialog (38, 8) on the desktop's (12, 5).
      {"options",
       [&] {
         term.PushClick(TPoint{12 + 39, 1 + 5 + 8});
       },
       [&] { return RunOptionsDialog(*app, settings); }, hcOptions},
      // Alt with the key that carries "?"; the focused input line would take a plain "?".
      {"search", [&] { term.PushKey(kbAltSlash); },
       [&] {
         return app->ExecuteDialog(MakeSearchDialog(TPoint{78, 21}), nullptr);
       },
       hcFind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->Fetched.clear();
    std::vector<int> contexts;
    bool dialogAfterHelp = false;
    int steps = 0;
    c.press();
    term.OnEmpty([&](TMemoryTerminal& t) {
      ++steps;
      if (steps == 1) {
        if (!HelpWindows().empty()) contexts.push_back(HelpWindows().back()->Viewer->Context());
        t.PushKey(kbEsc);
      } else if (steps == 2) {
        dialogAfterHelp = dynamic_cast<TDialog*>(app->DeskTop->Current) != nullptr && HelpWindows().empty();
        t.PushKey(kbEsc);
      }
    });
    EXPECT_EQ(c.run(), cmCancel);
    term.OnEmpty(nullptr);
    EXPECT_EQ(contexts, std::vector<int>{c.context});
    EXPECT_TRUE(dialogAfterHelp);
    EXPECT_NE(std::find(app->Fetched.begin(), app->Fetched.end(), cmHelp), app->Fetched.end());
  }
}

TEST_F(HelpTest, F1InsideHelpOpensNoSecondWindow) {
  std::size_t most = 0;
  int steps = 0;
  term.PushKey(kbF1);
  term.OnEmpty([&](TMemoryTerminal& t) {
    most = std::max(most, HelpWindows().size());
    if (++steps == 1) {
      t.PushKey(kbF1);
    } else if (steps < 5) {
      t.PushKey(kbEsc);
    }
  });
  app->Run();
  EXPECT_EQ(most, 1u);
  EXPECT_FALSE(HelpShowing);
}

TEST_F(HelpTest, MissingOrDamagedHelpFileShowsNothing) {
  TScratchDir empty;
  app->HelpDir = empty.Dir();
  EXPECT_TRUE(ContextsShown([&] { app->Run(); }).empty());
  EXPECT_NE(std::find(app->Fetched.begin(), app->Fetched.end(), cmHelp), app->Fetched.end());

  TScratchDir damaged;
  damaged.Write("KALIPSON.HLP", helpFile.substr(0, helpFile.size() / 2));
  app->HelpDir = damaged.Dir();
  EXPECT_TRUE(ContextsShown([&] { app->Run(); }).empty());

  // Back in the directory with the file, help works again.
  app->HelpDir = dir.Dir();
  EXPECT_EQ(ContextsShown([&] { app->Run(); }).size(), 1u);
  EXPECT_FALSE(HelpShowing);
}

}  // namespace

namespace {

TEST_F(HelpTest, ABookDirectoryWithoutHelpUsesTheInstalledOne) {
  TScratchDir installed;
  installed.Write("KALIPSON.HLP", helpFile);
  TScratchDir empty;
  app->HelpDir = empty.Dir();
  app->InstalledHelp = installed.Dir() + "KALIPSON.HLP";
  EXPECT_EQ(ContextsShown([&] { app->Run(); }), std::vector<int>{hcNoContext});

  // The book directory's own file wins, even a damaged one, which shows
  // nothing rather than another directory's help.
  TScratchDir damaged;
  damaged.Write("KALIPSON.HLP", helpFile.substr(0, helpFile.size() / 2));
  app->HelpDir = damaged.Dir();
  EXPECT_TRUE(ContextsShown([&] { app->Run(); }).empty());

  app->HelpDir = empty.Dir();
  app->InstalledHelp = installed.Dir() + "NOPE.HLP";
  EXPECT_TRUE(ContextsShown([&] { app->Run(); }).empty()) << "neither file: F1 does nothing";
  EXPECT_FALSE(HelpShowing);
}

TEST_F(HelpTest, TheStateFileTopicTellsWhatAForeignFileLeadsTo) {
  // A foreign file leaves the masks empty: the user meets the empty-listing
  // warning at start and must know why, and where the old file went.
  const THelpFile file = THelpFile::FromBytes(helpFile);
  const THelpTopic* topic = file.GetTopic(203);
  ASSERT_NE(topic, nullptr);
  std::string text;
  for (const THelpParagraph& p : topic->Paragraphs) text += p.Text + "\n";
  const std::string_view expected[] = {"В директории нет файлов, удовлетворяющих маскам"_866,
                                       kStateBackupName, "F9"};
  for (const std::string_view said : expected)
    EXPECT_NE(text.find(said), std::string::npos) << cp866::ToUtf8(said) << "\n" << cp866::ToUtf8(text);
}

TEST(InstalledHelpFile, LiesInTheShareDirectoryBesideBin) {
  struct TCase {
    const char* Program;
    const char* Expected;
  };
  for (const TCase& c :
       {TCase{"/usr/local/bin/kalipson", "/usr/local/share/kalipson/KALIPSON.HLP"},
        TCase{"/opt/k/bin/kalipson", "/opt/k/share/kalipson/KALIPSON.HLP"},
        TCase{"/bin/kalipson", "/share/kalipson/KALIPSON.HLP"}, TCase{"kalipson", ""}, TCase{"", ""}})
    EXPECT_EQ(InstalledHelpFile(c.Program), c.Expected) << c.Program;
}

}  // namespace
