// Scroll bars and the scroller in a window on an in-memory terminal: the
// thumb as drawn, limits and clamping, the mouse on arrows, page areas,
// thumb and wheel, the optional keyboard, and the bars that show only while
// their window is active.
#include "platform/views/scroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/scroll_bar.h"
#include "platform/views/window.h"
#include "support/memory_terminal.h"

namespace {

class TTestApp : public TApplication {
 public:
  explicit TTestApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

// Shows "line N" on each row, N counted from Delta.Y.
class TLines : public TScroller {
 public:
  using TScroller::TScroller;
  void Draw() override {
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b;
      b.MoveChar(0, ' ', MapColor(1), Size.X);
      b.MoveStr(0, "line " + std::to_string(Delta.Y + y), 0);
      WriteLine(0, y, Size.X, 1, b);
    }
  }
};

// A 30 by 12 window at the top left of the desktop (screen rows 1 to 12):
// its bar runs down screen column 29 from row 2 (up arrow) to row 11 (down
// arrow); the scroller shows 100 lines, 10 at a time.
struct TFixture {
  explicit TFixture(std::uint16_t barOptions = sbVertical) : term(40, 14), app(term) {
    window = new TWindow(TRect(0, 0, 30, 12), "", 1);
    bar = window->StandardScrollBar(barOptions);
    lines = new TLines(TRect(1, 1, 29, 11), nullptr, bar);
    window->Insert(lines);
    app.InsertWindow(window);
    lines->SetLimit(28, 100);
  }
  std::string BarColumn() {
    app.Flush();
    std::string s;
    for (int y = 2; y <= 11; ++y) s += Cell(29, y);
    return s;
  }
  std::string Cell(int x, int y) {
    app.Flush();
    TCellBuffer one(1, 1);
    one.At(0, 0) = term.Frame().At(x, y);
    return one.RowUtf8(0);
  }
  TMemoryTerminal term;
  TTestApp app;
  TWindow* window;
  TScrollBar* bar;
  TLines* lines;
};

TEST(ScrollBar, ThumbShowsTheValueWithinTheRange) {
  TFixture f;
  EXPECT_EQ(f.bar->Max, 90);
  EXPECT_EQ(f.bar->PgStep, 9);
  EXPECT_EQ(f.bar->ArStep, 1);
  const struct {
    int value;
    const char* column;
  } cases[] = {
      {0, "▲■░░░░░░░▼"},  {45, "▲░░░░■░░░▼"},  {89, "▲░░░░░░░■▼"},
      {90, "▲░░░░░░░■▼"}, {500, "▲░░░░░░░■▼"},  // kept within the range
  };
  for (const auto& c : cases) {
    f.lines->ScrollTo(0, c.value);
    EXPECT_EQ(f.BarColumn(), c.column) << c.value;
  }
  // Nothing to scroll: no thumb.
  f.lines->SetLimit(28, 5);
  EXPECT_EQ(f.bar->Max, 0);
  EXPECT_EQ(f.bar->Value, 0);
  EXPECT_EQ(f.BarColumn(), "▲░░░░░░░░▼");
}

TEST(ScrollBar, HorizontalBarOnTheBottomFrameLine) {
  TMemoryTerminal term(40, 14);
  TTestApp app(term);
  auto* w = new TWindow(TRect(0, 0, 30, 12), "", 1);
  w->Flags = wfClose;
  TScrollBar* h = w->StandardScrollBar(sbHorizontal);
  app.InsertWindow(w);
  EXPECT_EQ(h->GetBounds(), TRect(2, 11, 28, 12));
  h->SetParams(24, 0, 24, 5, 1);
  app.Flush();
  std::string row = "╚═◄";
  for (int i = 0; i < 23; ++i) row += "░";
  row += "■►═╝░░░░░░░░░░";
  EXPECT_EQ(term.Row(12), row);
}

// Records the notifications a bar sends its owner.
class TListener : public TGroup {
 public:
  explicit TListener(TRect r) : TGroup(r) {}
  void HandleEvent(TEvent& e) override {
    if (e.What == evBroadcast && e.Message.Command == cmScrollBarChanged) ++changes;
    TGroup::HandleEvent(e);
  }
  int changes = 0;
};

TEST(ScrollBar, ParamsAreClampedAndOnlyValueChangesAreBroadcast) {
  TListener owner(TRect(0, 0, 1, 10));
  auto* bar = new TScrollBar(TRect(0, 0, 1, 10));
  owner.Insert(bar);
  bar->SetParams(5, 0, 10, 4, 1);
  EXPECT_EQ(owner.changes, 1);
  bar->SetValue(5);
  bar->SetStep(8, 2);
  EXPECT_EQ(owner.changes, 1);
  EXPECT_EQ(bar->PgStep, 8);
  bar->SetRange(0, 3);  // the value follows the shrunk range
  EXPECT_EQ(bar->Value, 3);
  EXPECT_EQ(owner.changes, 2);
  bar->SetParams(7, 10, 2, 1, 1);  // a maximum below the minimum
  EXPECT_EQ(bar->Min, 10);
  EXPECT_EQ(bar->Max, 10);
  EXPECT_EQ(bar->Value, 10);
  // Steps far past the limits of int stay clamped.
  bar->SetParams(0, -2147483647 - 1, 2147483647, 2147483647, 1);
  EXPECT_EQ(bar->ScrollStep(sbPageDown), 2147483647);
  TEvent key = TEvent::Key(kbPgDn);
  bar->SetValue(2147483000);
  bar->HandleEvent(key);
  EXPECT_EQ(bar->Value, 2147483647);
}

TEST(ScrollBar, MouseMovesTheValueAndTheText) {
  const struct {
    const char* what;
    int start;
    std::vector<TEvent> events;
    int expected;
  } cases[] = {
      {"down arrow", 0, {TEvent::MouseAt(evMouseDown, {29, 11}), TEvent::MouseAt(evMouseUp, {29, 11})}, 1},
      {"up arrow at the top",
       0,
       {TEvent::MouseAt(evMouseDown, {29, 2}), TEvent::MouseAt(evMouseUp, {29, 2})},
       0},
      {"up arrow", 10, {TEvent::MouseAt(evMouseDown, {29, 2}), TEvent::MouseAt(evMouseUp, {29, 2})}, 9},
      {"held arrow repeats",
       0,
       {TEvent::MouseAt(evMouseDown, {29, 11}), TEvent::MouseAt(evMouseAuto, {29, 11}),
        TEvent::MouseAt(evMouseAuto, {29, 11}), TEvent::MouseAt(evMouseAuto, {20, 11}),
        TEvent::MouseAt(evMouseUp, {29, 11})},
       3},
      {"page down", 0, {TEvent::MouseAt(evMouseDown, {29, 9}), TEvent::MouseAt(evMouseUp, {29, 9})}, 9},
      {"page up", 50, {TEvent::MouseAt(evMouseDown, {29, 3}), TEvent::MouseAt(evMouseUp, {29, 3})}, 41},
      {"thumb to the bottom",
       0,
       {TEvent::MouseAt(evMouseDown, {29, 3}), TEvent::MouseAt(evMouseMove, {29, 7}),
        TEvent::MouseAt(evMouseMove, {29, 40}), TEvent::MouseAt(evMouseUp, {29, 40})},
       90},
      {"thumb to the middle",
       90,
       {TEvent::MouseAt(evMouseDown, {29, 10}), TEvent::MouseAt(evMouseMove, {29, 6}),
        TEvent::MouseAt(evMouseUp, {29, 6})},
       39},
      {"thumb back to the top",
       90,
       {TEvent::MouseAt(evMouseDown, {29, 10}), TEvent::MouseAt(evMouseMove, {29, 0}),
        TEvent::MouseAt(evMouseUp, {29, 0})},
       0},
  };
  for (const auto& c : cases) {
    TFixture f;
    f.lines->ScrollTo(0, c.start);
    for (const TEvent& e : c.events) f.term.PushEvent(e);
    f.term.QuitWhenEmpty();
    f.app.Run();
    EXPECT_EQ(f.bar->Value, c.expected) << c.what;
    EXPECT_EQ(f.lines->Delta.Y, c.expected) << c.what;
    EXPECT_EQ(f.term.Row(2).substr(0, 3 + 5 + std::to_string(c.expected).size()),
              "║line " + std::to_string(c.expected))
        << c.what;
  }
}

TEST(ScrollBar, WheelScrollsThreeArrowStepsOverTheBarAndTheText) {
  const struct {
    TPoint where;
    int start;
    int wheel;
    int expected;
  } cases[] = {
      {{29, 6}, 0, +1, 3},                         // on the bar
      {{10, 6}, 0, +1, 3},                         // on the text
      {{10, 6}, 10, -1, 7},  {{10, 6}, 2, -1, 0},  // not above the top
      {{10, 6}, 89, +1, 90},                       // nor below the bottom
  };
  for (const auto& c : cases) {
    TFixture f;
    f.lines->ScrollTo(0, c.start);
    f.term.PushWheel(c.where, c.wheel);
    f.term.QuitWhenEmpty();
    f.app.Run();
    EXPECT_EQ(f.lines->Delta.Y, c.expected) << c.where.X << " " << c.start;
  }
}

TEST(ScrollBar, KeyboardOnlyWhenAskedFor) {
  const struct {
    std::uint16_t key;
    int start;
    int expected;
  } cases[] = {
      {kbDown, 0, 1}, {kbUp, 5, 4}, {kbPgDn, 0, 9}, {kbPgUp, 5, 0}, {kbCtrlPgDn, 3, 90}, {kbCtrlPgUp, 30, 0},
  };
  for (const auto& c : cases) {
    for (bool keyboard : {true, false}) {
      TFixture f(keyboard ? sbVertical | sbHandleKeyboard : sbVertical);
      f.lines->ScrollTo(0, c.start);
      TEvent e = TEvent::Key(c.key);
      f.app.HandleEvent(e);
      EXPECT_EQ(f.lines->Delta.Y, keyboard ? c.expected : c.start) << c.key;
      EXPECT_EQ(e.What, keyboard ? evNothing : evKeyDown) << c.key;
    }
  }
}

// A view of the application that, as the menu bar opening a box, runs
// modally and runs a second modal view in the same group.
class TNestedModal : public TView {
 public:
  using TView::TView;
  std::uint16_t Execute() override {
    TView inner(TRect(0, 0, 1, 1));  // ends at once
    Owner->ExecView(&inner);
    return cmOK;
  }
};

TEST(ScrollBar, FirstClickAfterNestedModalViewsStillScrolls) {
  TFixture f;
  auto* modal = new TNestedModal(TRect(0, 0, 1, 1));
  f.app.Insert(modal);
  f.app.ExecView(modal);
  // The desktop must still be the selected view: otherwise the click is
  // spent on selecting it again.
  EXPECT_TRUE(f.app.DeskTop->GetState(sfSelected));
  f.term.PushClick({29, 11});
  f.term.QuitWhenEmpty();
  f.app.Run();
  EXPECT_EQ(f.bar->Value, 1);
}

TEST(Scroller, ScrollToAndLimitsKeepDeltaInRange) {
  TFixture f;
  f.lines->ScrollTo(0, 50);
  EXPECT_EQ(f.lines->Delta.Y, 50);
  EXPECT_EQ(f.bar->Value, 50);
  f.app.Flush();
  EXPECT_EQ(f.term.Row(2).substr(0, 10), "║line 50");
  EXPECT_EQ(f.term.Row(11).substr(0, 10), "║line 59");
  // A shorter text pulls the view back to its last page.
  f.lines->SetLimit(28, 20);
  EXPECT_EQ(f.lines->Delta.Y, 10);
  f.lines->ScrollTo(0, -4);
  EXPECT_EQ(f.lines->Delta.Y, 0);

  // Without bars the scroller keeps its own limits.
  TLines bare(TRect(0, 0, 10, 1), nullptr, nullptr);
  bare.SetLimit(10, 7);
  bare.ScrollTo(3, 100);
  EXPECT_EQ(bare.Delta, (TPoint{0, 6}));
}

TEST(Scroller, OneRowViewStillPagesByOne) {
  TMemoryTerminal term(40, 14);
  TTestApp app(term);
  auto* w = new TWindow(TRect(0, 0, 30, 3), "", 1);
  TScrollBar* bar = w->StandardScrollBar(sbVertical);
  auto* s = new TLines(TRect(1, 1, 29, 2), nullptr, bar);
  w->Insert(s);
  app.InsertWindow(w);
  s->SetLimit(28, 10);
  EXPECT_EQ(bar->PgStep, 1);
  EXPECT_EQ(bar->Max, 9);
}

TEST(Scroller, BarsShowOnlyWhileTheWindowIsActive) {
  TFixture f;
  EXPECT_TRUE(f.bar->GetState(sfVisible));
  EXPECT_EQ(f.Cell(29, 2), "▲");
  // Another window takes the focus: the bar hides and the frame shows.
  auto* other = new TWindow(TRect(32, 0, 40, 5), "", 2);
  f.app.InsertWindow(other);
  EXPECT_FALSE(f.bar->GetState(sfVisible));
  f.app.Flush();
  EXPECT_EQ(f.Cell(29, 2), "│");
  TEvent alt1 = TEvent::Key(kbAlt1);
  f.app.HandleEvent(alt1);
  EXPECT_TRUE(f.bar->GetState(sfVisible));
  EXPECT_EQ(f.Cell(29, 2), "▲");
}

TEST(Scroller, BarsOfAScrollerMadeBeforeItsWindowIsShownWaitForTheWindow) {
  TMemoryTerminal term(40, 14);
  TTestApp app(term);
  auto* w = new TWindow(TRect(0, 0, 30, 12), "", 1);
  TScrollBar* bar = w->StandardScrollBar(sbVertical);
  auto* s = new TLines(TRect(1, 1, 29, 11), nullptr, bar);
  EXPECT_FALSE(bar->GetState(sfVisible));
  w->Insert(s);
  EXPECT_FALSE(bar->GetState(sfVisible));
  app.InsertWindow(w);
  EXPECT_TRUE(bar->GetState(sfVisible));
}

TEST(Scroller, ResizedWindowKeepsTheBarOnTheRightAndTheLimits) {
  TMemoryTerminal term(40, 14);
  TTestApp app(term);
  auto* w = new TWindow(app.DeskTop->GetExtent(), "", 1);
  TScrollBar* bar = w->StandardScrollBar(sbVertical);
  auto* s = new TLines(TRect(1, 1, 39, 11), nullptr, bar);
  w->Insert(s);
  app.InsertWindow(w);
  s->SetLimit(38, 100);
  s->ScrollTo(0, 95);
  EXPECT_EQ(s->Delta.Y, 90);
  term.Resize(50, 20);
  app.Resize({50, 20});
  EXPECT_EQ(s->Size, (TPoint{48, 16}));
  EXPECT_EQ(bar->GetBounds(), TRect(49, 1, 50, 17));
  EXPECT_EQ(bar->Max, 84);
  EXPECT_EQ(bar->PgStep, 15);
  EXPECT_EQ(s->Delta.Y, 84);
}

}  // namespace
