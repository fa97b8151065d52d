// The status line on an in-memory terminal: the definition shown for each
// help context, invisible bindings, disabled commands, redrawing only when
// the context changes, and the mouse.
#include "platform/views/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"

namespace {

enum : std::uint16_t { cmBook = 200, cmSearch = 201 };

// A row of `width` cells: text (UTF-8) followed by blanks.
std::string Padded(const std::string& text, int width) {
  int cells = 0;
  for (char ch : text)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++cells;
  return text + std::string(static_cast<std::size_t>(width - cells), ' ');
}

class TStatusApp : public TApplication {
 public:
  explicit TStatusApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, {
                                  {1, 99, {{"", kbF10, cmMenu}, {"~F1~ Справка"_866, kbF1, cmHelp}}},
                                  {0,
                                   0,
                                   {{"", kbF10, cmMenu},
                                    {"~F1~ Справка"_866, kbF1, cmHelp},
                                    {"~Alt-X~ Выход"_866, kbAltX, cmQuit},
                                    {"~F3~ Книга"_866, kbF3, cmBook}}},
                                  {100, 100, {{"", kbF10, cmMenu}, {"~F7~ Поиск"_866, kbF7, cmSearch}}},
                              });
  }
};

// A focused view whose help context the test sets.
class TContextView : public TView {
 public:
  TContextView() : TView(TRect(0, 0, 1, 1)) { Options |= ofSelectable; }
};

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = TView::CurCommandSet;
    app.DeskTop->Insert(view);
    view->Select();
  }
  void TearDown() override { TView::SetCommands(saved_); }

  std::string Shown(std::uint16_t helpCtx) {
    view->HelpCtx = helpCtx;
    app.StatusLine->Update();
    return app.Screen.RowUtf8(kRow);
  }
  // What the application's event fetch gives for one input event.
  TEvent Fetch(const TEvent& input) {
    term.PushEvent(input);
    TEvent e;
    app.GetEvent(e);
    return e;
  }

  static constexpr int kRow = 4;
  TMemoryTerminal term{50, 5};
  TStatusApp app{term};
  TContextView* view = new TContextView;

 private:
  TCommandSet saved_;
};

TEST_F(StatusLineTest, ShowsTheFirstDefinitionHoldingTheContext) {
  struct Case {
    std::uint16_t ctx;
    const char* row;
  };
  const Case cases[] = {
      {0, " F1 Справка  Alt-X Выход  F3 Книга "},
      {1, " F1 Справка "},
      {99, " F1 Справка "},
      {100, " F7 Поиск "},
      {101, ""},  // no definition: an empty line
      {0, " F1 Справка  Alt-X Выход  F3 Книга "},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.ctx), Padded(c.row, 50)) << "context " << c.ctx;
  // The key names in the hot colour, the rest in the text colour.
  EXPECT_EQ(app.Screen.At(1, kRow).Attr, 0x74);
  EXPECT_EQ(app.Screen.At(4, kRow).Attr, 0x70);
  EXPECT_EQ(app.Screen.At(0, kRow).Attr, 0x70);
}

TEST_F(StatusLineTest, UpdateRedrawsOnlyWhenTheContextChanged) {
  Shown(0);
  app.Screen.At(1, kRow).Ch = '#';
  app.StatusLine->Update();
  EXPECT_EQ(app.Screen.At(1, kRow).Ch, '#');
  view->HelpCtx = 5;
  app.StatusLine->Update();
  EXPECT_EQ(app.Screen.At(1, kRow).Ch, 'F');
}

TEST_F(StatusLineTest, KeysBecomeCommandsOfTheCurrentContextOnly) {
  struct Case {
    std::uint16_t ctx;
    std::uint16_t key;
    std::uint16_t command;  // 0: the key stays a key
  };
  const Case cases[] = {
      {0, kbF10, cmMenu},  // invisible binding
      {0, kbF3, cmBook},     {0, kbAltX, cmQuit}, {5, kbF1, cmHelp}, {5, kbF3, 0}, {5, kbAltX, 0},
      {100, kbF7, cmSearch}, {100, kbF3, 0},      {150, kbF1, 0},    {0, kbF7, 0},
  };
  for (const Case& c : cases) {
    // No idle moment in between: the key follows the context as it is now.
    view->HelpCtx = c.ctx;
    TEvent e = Fetch(TEvent::Key(c.key));
    SCOPED_TRACE("context " + std::to_string(c.ctx) + " key " + std::to_string(c.key));
    if (c.command == 0) {
      EXPECT_EQ(e.What, evKeyDown);
      EXPECT_EQ(e.KeyDown.KeyCode, c.key);
    } else {
      EXPECT_EQ(e.What, evCommand);
      EXPECT_EQ(e.Message.Command, c.command);
    }
  }
}

TEST_F(StatusLineTest, DisabledCommandIsGreyAndDoesNothing) {
  Shown(0);
  TView::DisableCommand(cmBook);
  app.Idle();  // announces the changed command set
  // " F3 Книга " starts at column 25.
  EXPECT_EQ(app.Screen.At(26, kRow).Attr, 0x78);
  EXPECT_EQ(app.Screen.At(29, kRow).Attr, 0x78);
  EXPECT_EQ(app.Screen.At(14, kRow).Attr, 0x74);  // Alt-X stays enabled
  EXPECT_EQ(Fetch(TEvent::Key(kbF3)).What, evKeyDown);
  term.PushClick({28, kRow});
  TEvent e;
  app.GetEvent(e);
  EXPECT_EQ(e.What, evNothing);
}

TEST_F(StatusLineTest, ClickOnAnItemGivesItsCommand) {
  Shown(0);
  struct Case {
    int x;
    std::uint16_t what;
    std::uint16_t command;
  };
  const Case cases[] = {
      {1, evCommand, cmHelp},  {11, evCommand, cmHelp}, {12, evCommand, cmQuit},
      {34, evCommand, cmBook}, {35, evNothing, 0},  // past the last item
  };
  for (const Case& c : cases) {
    term.PushClick({c.x, kRow});
    TEvent e;
    app.GetEvent(e);
    EXPECT_EQ(e.What, c.what) << "column " << c.x;
    if (c.what == evCommand) {
      EXPECT_EQ(e.Message.Command, c.command) << "column " << c.x;
    }
  }
}

TEST_F(StatusLineTest, PressHighlightsAndReleaseElsewhereDropsIt) {
  Shown(0);
  std::uint8_t held = 0;
  term.PushEvent(TEvent::MouseAt(evMouseDown, {2, kRow}));
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (held != 0) return;
    held = t.Frame().At(4, kRow).Attr;
    t.PushEvent(TEvent::MouseAt(evMouseMove, {20, 1}));
    t.PushEvent(TEvent::MouseAt(evMouseUp, {20, 1}));
  });
  TEvent e;
  app.GetEvent(e);
  EXPECT_EQ(held, 0x20);  // the pressed item in the selected colour
  EXPECT_EQ(e.What, evNothing);
  EXPECT_EQ(app.Screen.At(4, kRow).Attr, 0x70);
}

TEST_F(StatusLineTest, KeyDuringAPressDropsThePressAndGoesOn) {
  Shown(0);
  term.PushEvent(TEvent::MouseAt(evMouseDown, {2, kRow}));
  term.PushKey(kbEsc);
  TEvent e;
  app.GetEvent(e);
  EXPECT_EQ(e.What, evNothing);
  app.GetEvent(e);
  EXPECT_EQ(e.What, evKeyDown);
  EXPECT_EQ(e.KeyDown.KeyCode, kbEsc);
}

TEST_F(StatusLineTest, ItemsTheRowCannotHoldAreLeftOut) {
  TMemoryTerminal narrow(20, 3);
  TStatusApp small(narrow);
  // " F1 Справка " fits in 20 columns, " Alt-X Выход " does not.
  EXPECT_EQ(small.Screen.RowUtf8(2), Padded(" F1 Справка ", 20));
  narrow.PushClick({15, 2});
  TEvent e;
  small.GetEvent(e);
  EXPECT_EQ(e.What, evNothing);
}

TEST_F(StatusLineTest, FollowsTheScreenWidthOnResize) {
  app.Resize({30, 6});
  EXPECT_EQ(app.StatusLine->GetBounds(), TRect(0, 5, 30, 6));
  EXPECT_EQ(app.Screen.RowUtf8(5), Padded(" F1 Справка  Alt-X Выход ", 30));
}

}  // namespace
