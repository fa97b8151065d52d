// Windows on an in-memory terminal: the frame as drawn, selection by number,
// Next and Prev, closing by command and by the close icon, Tab order inside
// a window, colours mapped through window and nested views, and resizing.
#include "platform/views/window.h"

#include <gtest/gtest.h>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/frame.h"
#include "platform/views/scroll_bar.h"
#include "support/memory_terminal.h"

namespace {

class TTestApp : public TApplication {
 public:
  explicit TTestApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

// Application entry n is attribute n, so a mapped colour names its entry.
class TIdentityApp : public TTestApp {
 public:
  using TTestApp::TTestApp;
  const TPalette* GetPalette() const override {
    static const TPalette p = [] {
      TPalette q;
      for (int i = 1; i <= 127; ++i) q.Bytes().push_back(static_cast<char>(i));
      return q;
    }();
    return &p;
  }
};

std::string Utf8(std::string_view cp866) { return cp866::ToUtf8(cp866); }

TWindow* MakeWindow(TRect r, std::string_view title, int number) {
  auto* w = new TWindow(r, title, number);
  w->Flags = wfClose;
  return w;
}

// A view that counts its draws and may refuse to close.
class TPart : public TView {
 public:
  explicit TPart(TRect r, bool closable = true) : TView(r), closable_(closable) { Options |= ofSelectable; }
  bool Valid(std::uint16_t command) override { return command != cmClose || closable_; }

 private:
  bool closable_;
};

TEST(Window, FrameShowsTitleNumberAndCloseIconOnlyWhileActive) {
  TMemoryTerminal term(40, 10);
  TTestApp app(term);
  auto* back = MakeWindow(TRect(0, 0, 30, 6), "Книга"_866, 3);
  app.InsertWindow(back);
  app.Flush();
  EXPECT_EQ(term.Row(1), "╔═[■]══════ Книга ═════════3═╗░░░░░░░░░░");
  EXPECT_EQ(term.Row(2), "║                            ║░░░░░░░░░░");
  EXPECT_EQ(term.Row(6), "╚════════════════════════════╝░░░░░░░░░░");
  // Active frame entry 9, icons entry 10 of the standard palette.
  EXPECT_EQ(term.Frame().At(0, 1).Attr, 0x1F);
  EXPECT_EQ(term.Frame().At(3, 1).Attr, 0x1A);
  EXPECT_EQ(term.Frame().At(2, 1).Attr, 0x1F);

  // A second window makes the first passive: single lines, no icon, still
  // the number; a number above 9 is not shown.
  app.InsertWindow(MakeWindow(TRect(0, 6, 30, 8), "", 12));
  app.Flush();
  EXPECT_EQ(term.Row(1), "┌────────── Книга ─────────3─┐░░░░░░░░░░");
  EXPECT_EQ(term.Frame().At(0, 1).Attr, 0x17);
  EXPECT_EQ(term.Row(7), "╔═[■]════════════════════════╗░░░░░░░░░░");
  EXPECT_FALSE(back->GetState(sfActive));
}

TEST(Window, FrameIconsFollowTheFlags) {
  TMemoryTerminal term(30, 8);
  TTestApp app(term);
  auto* w = new TWindow(TRect(0, 0, 20, 4), "", 1);
  w->Flags = wfZoom | wfGrow;
  app.InsertWindow(w);
  app.Flush();
  EXPECT_EQ(term.Row(1), "╔════════════1═[↑]═╗░░░░░░░░░░");
  EXPECT_EQ(term.Row(4), "╚═════════════════─┘░░░░░░░░░░");
  w->Flags = 0;
  w->DrawView();
  app.Flush();
  EXPECT_EQ(term.Row(1), "╔════════════════1═╗░░░░░░░░░░");
  EXPECT_EQ(term.Row(4), "╚══════════════════╝░░░░░░░░░░");
}

TEST(Window, TitleShowsWholeWhenItFitsBesideTheIconAndTheNumber) {
  // The title and a blank on each side go between the close icon and the
  // number: centred when it can be, cut only when the row has no room.
  struct TCase {
    int width;
    const char* title;
    std::uint8_t flags;
    int number;
    const char* row;
  };
  const TCase cases[] = {
      {24, "Война и мир, том первый", wfClose, 1, "╔═[■] Война и мир, т 1═╗"},
      {30, "Война и мир, том первый", wfClose, 1, "╔═[■] Война и мир, том пер 1═╗"},
      {40, "Война и мир, том первый", wfClose, 1, "╔═[■]══ Война и мир, том первый ═════1═╗"},
      {80, "Очень длинное описание книги, которое никак не помещается в загол", wfClose, 1,
       "╔═[■]═ Очень длинное описание книги, которое никак не помещается в загол ════1═╗"},
      {80, "Очень длинное описание книги, которое никак не помещается в заголовочном поле", wfClose, 1,
       "╔═[■] Очень длинное описание книги, которое никак не помещается в заголовочн 1═╗"},
      {12, "Война", 0, wnNoNumber, "╔═ Война ══╗"},
      {12, "Война и мир", 0, wnNoNumber, "╔ Война и  ╗"},
      {20, "Воскресение", wfClose | wfZoom, 2, "╔═[■] Воскре 2═[↑]═╗"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    TMemoryTerminal term(c.width, 6);
    TTestApp app(term);
    auto* w = new TWindow(TRect(0, 0, c.width, 4), cp866::FromUtf8(c.title), c.number);
    w->Flags = c.flags;
    app.InsertWindow(w);
    app.Flush();
    EXPECT_EQ(term.Row(1), c.row);
  }
}

TEST(Window, FramesAndBarsDrawWholeOnAVeryLargeTerminal) {
  // Wider and taller than any fixed line of cells would be.
  const TPoint sizes[] = {{1100, 8}, {40, 1100}};
  for (TPoint size : sizes) {
    SCOPED_TRACE(size.X);
    TMemoryTerminal term(size.X, size.Y);
    TTestApp app(term);
    auto* w = MakeWindow(app.DeskTop->GetExtent(), "Книга"_866, 1);
    w->StandardScrollBar(sbVertical);
    app.InsertWindow(w);
    app.Flush();
    const int right = size.X - 1;
    const int bottom = size.Y - 2;  // the desktop ends above the status line
    const auto glyph = [&](int x, int y) {
      std::string g;
      cp866::AppendUtf8(g, cp866::GlyphOf(term.Frame().At(x, y).Ch));
      return g;
    };
    EXPECT_EQ(glyph(right, 1), "╗");
    EXPECT_EQ(glyph(right - 2, 1), "1");
    EXPECT_EQ(glyph(right - 3, 1), "═");
    EXPECT_EQ(glyph(right, bottom), "╝");
    EXPECT_EQ(glyph(right - 1, bottom), "═");
    EXPECT_EQ(glyph(right, bottom - 1), "▼") << "the bar's last arrow";
  }
}

TEST(Window, AltDigitSelectsTheWindowWithThatNumber) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  TWindow* w[3];
  const int numbers[3] = {1, 2, 12};
  for (int i = 0; i < 3; ++i) w[i] = MakeWindow(TRect(i, i, 20 + i, 6 + i), "", numbers[i]);
  for (TWindow* x : w) app.InsertWindow(x);
  ASSERT_EQ(app.DeskTop->Current, w[2]);

  TEvent alt1 = TEvent::Key(kbAlt1);
  app.HandleEvent(alt1);
  EXPECT_EQ(alt1.What, evNothing);
  EXPECT_EQ(app.DeskTop->Current, w[0]);
  EXPECT_EQ(app.DeskTop->Children.back(), w[0]);
  EXPECT_TRUE(w[0]->GetState(sfActive));
  EXPECT_FALSE(w[2]->GetState(sfActive));

  // No window 3: the key stays for others and nothing changes.
  TEvent alt3 = TEvent::Key(kbAlt3);
  app.HandleEvent(alt3);
  EXPECT_EQ(alt3.What, evKeyDown);
  EXPECT_EQ(app.DeskTop->Current, w[0]);

  // Numbers above 9 are reached only through the broadcast itself.
  TEvent pick = TEvent::Broadcast(cmSelectWindowNum);
  pick.Message.InfoLong = 12;
  app.DeskTop->HandleEvent(pick);
  EXPECT_EQ(app.DeskTop->Current, w[2]);
}

TEST(Window, NextAndPrevMoveTheActiveFrame) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  TWindow* w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = MakeWindow(TRect(i * 2, i, 20 + i * 2, 6 + i), "", i + 1);
    app.InsertWindow(w[i]);
  }
  TEvent next = TEvent::Command(cmNext);
  app.HandleEvent(next);
  EXPECT_EQ(app.DeskTop->Current, w[0]);
  app.Flush();
  EXPECT_EQ(Utf8(std::string(1, static_cast<char>(term.Frame().At(0, 1).Ch))), "╔");
  EXPECT_EQ(Utf8(std::string(1, static_cast<char>(term.Frame().At(23, 3).Ch))), "┐");
  TEvent prev = TEvent::Command(cmPrev);
  app.HandleEvent(prev);
  EXPECT_EQ(app.DeskTop->Current, w[2]);
  EXPECT_TRUE(w[2]->GetState(sfActive));
  EXPECT_FALSE(w[0]->GetState(sfActive));
}

TEST(Window, WindowCommandsFollowTheSelectedWindow) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  TView::DisableCommand(cmClose);
  TView::DisableCommand(cmNext);
  auto* a = MakeWindow(TRect(0, 0, 20, 6), "", 1);
  app.InsertWindow(a);
  EXPECT_TRUE(TView::CommandEnabled(cmClose));
  EXPECT_TRUE(TView::CommandEnabled(cmNext));
  EXPECT_FALSE(TView::CommandEnabled(cmZoom));
  app.DeskTop->Destroy(a);
  EXPECT_FALSE(TView::CommandEnabled(cmClose));
  EXPECT_FALSE(TView::CommandEnabled(cmNext));
}

TEST(Window, CloseCommandClosesOnlyTheWindowItNames) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  auto* a = MakeWindow(TRect(0, 0, 20, 6), "", 1);
  auto* b = MakeWindow(TRect(2, 2, 22, 8), "", 2);
  app.InsertWindow(a);
  app.InsertWindow(b);

  // Addressed to a, the focused b lets it pass.
  TEvent forA = TEvent::Command(cmClose, a);
  app.HandleEvent(forA);
  EXPECT_TRUE(app.DeskTop->Contains(b));
  EXPECT_TRUE(app.DeskTop->Contains(a));
  EXPECT_EQ(forA.What, evCommand);
  // Sent straight to a, as closing all windows does.
  Message(a, evCommand, cmClose, a);
  EXPECT_FALSE(app.DeskTop->Contains(a));
  // Unaddressed, the focused window closes.
  TEvent any = TEvent::Command(cmClose);
  app.HandleEvent(any);
  EXPECT_EQ(any.What, evNothing);
  EXPECT_FALSE(app.DeskTop->Contains(b));
  EXPECT_EQ(app.DeskTop->Current, nullptr);
}

TEST(Window, CloseIsRefusedByAnInvalidPartOrMissingFlag) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  auto* keep = MakeWindow(TRect(0, 0, 20, 6), "", 1);
  keep->Insert(new TPart(TRect(1, 1, 5, 2), false));
  app.InsertWindow(keep);
  Message(keep, evCommand, cmClose, nullptr);
  EXPECT_TRUE(app.DeskTop->Contains(keep));

  auto* fixed = MakeWindow(TRect(0, 0, 20, 6), "", 2);
  fixed->Flags = 0;
  app.InsertWindow(fixed);
  TEvent e = TEvent::Command(cmClose);
  app.HandleEvent(e);
  EXPECT_TRUE(app.DeskTop->Contains(fixed));
  EXPECT_EQ(e.What, evCommand);
}

// A modal window that ends its loop on Cancel, as a dialog does.
class TModal : public TWindow {
 public:
  using TWindow::TWindow;
  void HandleEvent(TEvent& e) override {
    TWindow::HandleEvent(e);
    if (e.What == evCommand && e.Message.Command == cmCancel) {
      EndModal(cmCancel);
      ClearEvent(e);
    }
  }
};

TEST(Window, ModalWindowEndsAsCancelOnClose) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  auto* m = new TModal(TRect(0, 0, 20, 6), "", wnNoNumber);
  m->Flags = wfClose;
  term.PushCommand(cmClose);
  // Closing a modal window must not delete it under its runner.
  EXPECT_EQ(app.DeskTop->ExecView(m), cmCancel);
  EXPECT_FALSE(app.DeskTop->Contains(m));
  delete m;
}

TEST(Window, ClickOnTheCloseIconClosesTheActiveWindow) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  auto* a = MakeWindow(TRect(0, 0, 20, 6), "", 1);
  auto* b = MakeWindow(TRect(10, 3, 30, 9), "", 2);
  app.InsertWindow(a);
  app.InsertWindow(b);
  // A press on the icon taken back by releasing elsewhere does nothing.
  term.PushEvent(TEvent::MouseAt(evMouseDown, {13, 4}));
  term.PushEvent(TEvent::MouseAt(evMouseMove, {20, 6}));
  term.PushEvent(TEvent::MouseAt(evMouseUp, {20, 6}));
  // The first click on the passive a only selects it (a passive frame has
  // no icon); the second, on a's icon, closes a.
  term.PushClick({3, 1});
  term.PushClick({3, 1});
  term.QuitWhenEmpty();
  app.Run();
  EXPECT_TRUE(app.DeskTop->Contains(b));
  EXPECT_FALSE(app.DeskTop->Contains(a));
}

TEST(Window, DragEndsWhenQuitIsRequested) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  auto* a = MakeWindow(TRect(0, 0, 20, 6), "", 1);
  app.InsertWindow(a);
  // A press on the icon and then no release: the quit still ends the run.
  term.PushEvent(TEvent::MouseAt(evMouseDown, {3, 1}));
  term.QuitWhenEmpty();
  EXPECT_EQ(app.Run(), cmQuit);
  EXPECT_TRUE(app.DeskTop->Contains(a));
}

TEST(Window, TabAndShiftTabFollowInsertionOrder) {
  TMemoryTerminal term(40, 12);
  TTestApp app(term);
  auto* w = MakeWindow(TRect(0, 0, 30, 8), "", 1);
  TView* parts[3];
  for (int i = 0; i < 3; ++i) {
    parts[i] = new TPart(TRect(1, 1 + i, 10, 2 + i));
    w->Insert(parts[i]);
  }
  app.InsertWindow(w);
  EXPECT_EQ(w->Current, parts[0]);
  EXPECT_TRUE(parts[0]->Focused());
  const struct {
    std::uint16_t key;
    int expected;
  } steps[] = {{kbTab, 1}, {kbTab, 2}, {kbTab, 0}, {kbShiftTab, 2}, {kbShiftTab, 1}};
  for (const auto& s : steps) {
    TEvent e = TEvent::Key(s.key);
    app.HandleEvent(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(w->Current, parts[s.expected]);
    EXPECT_TRUE(parts[s.expected]->Focused());
  }
}

TEST(Window, ColoursMapThroughTheWindowPaletteOfItsSelector) {
  TMemoryTerminal term(40, 12);
  TIdentityApp app(term);
  auto* w = MakeWindow(TRect(0, 0, 20, 6), "", 1);
  auto* bar = w->StandardScrollBar(sbVertical);
  // A group without a palette inside the window passes colours through.
  auto* inner = new TGroup(TRect(1, 1, 10, 4));
  auto* leaf = new TView(TRect(0, 0, 5, 1));
  inner->Insert(leaf);
  w->Insert(inner);
  app.InsertWindow(w);
  const struct {
    std::uint8_t selector;
    int first;
  } cases[] = {{wpBlueWindow, 8}, {wpCyanWindow, 16}, {wpGrayWindow, 24}};
  for (const auto& c : cases) {
    w->Palette = c.selector;
    EXPECT_EQ(leaf->MapColor(6), c.first + 5);
    EXPECT_EQ(w->Frame->MapColor(1), c.first);      // passive frame
    EXPECT_EQ(w->Frame->MapColor(3), c.first + 1);  // active frame
    EXPECT_EQ(w->Frame->MapColor(5), c.first + 2);  // icons
    EXPECT_EQ(bar->MapColor(1), c.first + 3);       // page area
    EXPECT_EQ(bar->MapColor(2), c.first + 4);       // arrows
    EXPECT_EQ(bar->MapColor(3), c.first + 4);       // thumb
    EXPECT_EQ(leaf->MapColor(9), kErrorAttr);       // beyond the window's eight
  }
}

TEST(Window, WindowOverTheDesktopFollowsResizesWithoutDrift) {
  TMemoryTerminal term(80, 25);
  TTestApp app(term);
  TRect full = app.DeskTop->GetExtent();
  auto* big = MakeWindow(full, "", 1);
  auto* bar = big->StandardScrollBar(sbVertical);
  auto* small = MakeWindow(TRect(50, 10, 70, 16), "", 2);
  app.InsertWindow(big);
  app.InsertWindow(small);
  const TPoint sizes[] = {{100, 30}, {10, 4}, {3, 1}, {60, 20}, {80, 25}};
  for (TPoint s : sizes) {
    term.Resize(s.X, s.Y);
    app.Resize(s);
    TPoint desk = app.DeskTop->Size;
    // The big window covers the desktop and its bar stays on the right
    // column; below two rows the desktop is empty and so is the window.
    EXPECT_EQ(app.DeskTop->GetBounds(), TRect(0, 1, s.X, std::max(1, s.Y - 1))) << s.X;
    EXPECT_EQ(big->Size, desk) << s.X;
    EXPECT_EQ(big->Frame->Size, big->Size);
    if (desk.Y >= 3) {
      EXPECT_EQ(bar->GetBounds(), TRect(big->Size.X - 1, 1, big->Size.X, big->Size.Y - 1));
    }
    // The small one keeps its size and stays inside when it can, and
    // returns to the place it asked for once there is room again.
    EXPECT_EQ(small->Size, (TPoint{20, 6}));
    if (desk.X >= 20) {
      EXPECT_LE(small->GetBounds().B.X, desk.X);
    }
    if (desk.X >= 70 && desk.Y >= 16) {
      EXPECT_EQ(small->GetBounds(), TRect(50, 10, 70, 16)) << s.X;
    }
  }
  app.Flush();
  EXPECT_EQ(
      term.Row(23), "└" + std::string() + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "─";
        return s;
      }() + "┘");
}

}  // namespace
