// The settings in the running reader: colours kept across a restart and
// taken over by a monochrome screen, the single-window switch with windows
// already open, and help for the change-directory dialog, whose context the
// reader gives it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "commands/program_commands.h"
#include "platform/help/help_window.h"

namespace {

using SettingsReaderTest = AppTest;

// The colours dialog from the first group's first item ("Рабочий стол",
// "Фон"), its background one step up, OK.
const std::initializer_list<std::uint16_t> kRaiseDesktopBackground = {kbF8,   kbHome,  kbAltG, kbHome,
                                                                      kbAltA, kbRight, kbEnter};

TEST_F(SettingsReaderTest, ColoursSurviveARestartAndAMonochromeScreenTakesThem) {
  Book("A.TXT", 5);
  Start();
  Script({TStep(kRaiseDesktopBackground)});
  app->Run();
  // 71h: grey background one step up wraps to black.
  ASSERT_EQ(ReaderPalettes()[0][1], 0x01);
  EXPECT_EQ(app->Screen.At(40, 10).Attr, 0x01);
  app.reset();

  ReaderPalettes() = BuiltInReaderPalettes();
  Restart();
  EXPECT_EQ(ReaderPalettes()[0][1], 0x01);
  EXPECT_EQ(app->Screen.At(40, 10).Attr, 0x01);
  app.reset();

  // The same file on a screen without colours: the colour palette replaces
  // the monochrome one.
  ReaderPalettes() = BuiltInReaderPalettes();
  ResetLists();
  term = std::make_unique<TMemoryTerminal>(80, 25, TScreenMode::Monochrome);
  term->QuitWhenEmpty();
  app = std::make_unique<TReaderApp>(*term, TReaderStart{dir.Of("bin/kalipson"), {}});
  ASSERT_EQ(app->ScreenMode, 2);
  TPalette expected = BuiltInReaderPalettes()[0];
  expected.Set(1, 0x01);
  EXPECT_EQ(ReaderPalettes()[2].Bytes(), expected.Bytes());
  EXPECT_EQ(app->Screen.At(40, 10).Attr, 0x01);
  EXPECT_EQ(app->Screen.At(40, 0).Attr, expected[2]);
}

TEST_F(SettingsReaderTest, OneWindowOnlyLeavesOpenWindowsUntilTheNextBook) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) Book(n, 30);
  Start();
  OpenListed("A.TXT");
  OpenListed("B.TXT");
  OpenListed("C.TXT");
  ASSERT_EQ(Windows().size(), 3u);
  // To the check boxes, the third one ticked, OK.
  Script({TStep({kbTab, kbTab, kbTab, kbDown, kbDown, kbSpace, kbEnter})});
  app->DispatchCommand(cmOptions);
  EXPECT_TRUE(app->SingleWindow);
  EXPECT_EQ(Windows().size(), 3u);
  OpenListed("D.TXT");
  EXPECT_EQ(WindowFiles(), std::vector<std::string>{"D.TXT"});
}

TEST_F(SettingsReaderTest, F1InTheChangeDirectoryDialogShowsItsTopic) {
  std::ifstream in(std::string(KP_SOURCE_DIR) + "/books/KALIPSON.HLP", std::ios::binary);
  ASSERT_TRUE(in.good());
  dir.Write("lib/KALIPSON.HLP",
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  Book("A.TXT", 5);
  Start();
  std::vector<int> contexts;
  int steps = 0;
  term->PushKey(kbF1);
  term->OnEmpty([&](TMemoryTerminal& t) {
    if (++steps > 5) return;
    for (TView* v : app->Children)
      if (auto* h = dynamic_cast<THelpWindow*>(v)) contexts.push_back(h->Viewer->Context());
    t.PushKey(kbEsc);
  });
  app->DispatchCommand(cmChangeBookDir);
  EXPECT_EQ(contexts, std::vector<int>{hcChangeDir});
}

TEST_F(SettingsReaderTest, HelpWithoutMemoryForItsWindowSaysSo) {
  std::ifstream in(std::string(KP_SOURCE_DIR) + "/books/KALIPSON.HLP", std::ios::binary);
  ASSERT_TRUE(in.good());
  dir.Write("lib/KALIPSON.HLP",
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  Book("A.TXT", 5);
  Start();
  bool helpShown = false;
  bool message = false;
  int steps = 0;
  term->PushKey(kbF1);
  sys::SetHeapLimit(sys::HeapInUse() + 1000);
  term->OnEmpty([&](TMemoryTerminal& t) {
    if (++steps > 3) return;
    for (TView* v : app->Children) helpShown = helpShown || dynamic_cast<THelpWindow*>(v) != nullptr;
    app->Flush();
    message = message || t.Dump().find("Не хватает памяти") != std::string::npos;
    t.PushKey(kbEnter);
  });
  app->Run();
  sys::SetHeapLimit(-1);
  EXPECT_FALSE(helpShown);
  EXPECT_TRUE(message);
}

}  // namespace
