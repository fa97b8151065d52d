// The core of the view framework on a scripted in-memory terminal: clipping
// against views in front, shadows, the palette chain, focus order, modal
// loops and the quit request that unwinds them.
#include <gtest/gtest.h>

#include <deque>

#include "platform/screen/keys.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"

namespace {

class TScriptTerminal : public TTerminal {
 public:
  TScriptTerminal(int w, int h) : size_{w, h} {}
  TPoint Size() const override { return size_; }
  TScreenMode Mode() const override { return TScreenMode::Colour; }
  void Flush(const TCellBuffer& screen, TPoint, bool) override { frame = screen; }
  void Invalidate() override {}
  bool GetEvent(TEvent& e, int) override {
    if (script.empty()) {
      e = TEvent::Command(cmQuit);  // an exhausted script ends every loop
      return true;
    }
    e = script.front();
    script.pop_front();
    return true;
  }
  void Shutdown() override {}
  std::deque<TEvent> script;
  TCellBuffer frame;

 private:
  TPoint size_;
};

class TFill : public TView {
 public:
  TFill(TRect r, std::uint8_t ch, std::uint8_t colour = 1) : TView(r), ch_(ch), colour_(colour) {}
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, ch_, MapColor(colour_), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
  }

 private:
  std::uint8_t ch_;
  std::uint8_t colour_;
};

class TPaletteGroup : public TGroup {
 public:
  TPaletteGroup(TRect r, TPalette p) : TGroup(r), palette_(std::move(p)) {}
  const TPalette* GetPalette() const override { return &palette_; }

 private:
  TPalette palette_;
};

class TTestApp : public TApplication {
 public:
  explicit TTestApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

TEST(ViewCore, ViewsBehindAreClippedAndShadowsDarken) {
  TScriptTerminal term(20, 6);
  TTestApp app(term);
  auto* back = new TFill(TRect(0, 0, 20, 4), 'b');
  auto* front = new TFill(TRect(2, 1, 6, 3), 'f');
  front->State |= sfShadow;
  app.DeskTop->Insert(back);
  app.DeskTop->Insert(front);
  back->DrawView();  // redrawing the view behind must not paint over the front one
  app.Flush();
  // Desktop starts at row 1 of the screen.
  EXPECT_EQ(term.frame.RowText(1), "bbbbbbbbbbbbbbbbbbbb");
  EXPECT_EQ(term.frame.RowText(2), "bbffffbbbbbbbbbbbbbb");
  EXPECT_EQ(term.frame.RowText(3), "bbffffbbbbbbbbbbbbbb");
  EXPECT_EQ(term.frame.RowText(4), "bbbbbbbbbbbbbbbbbbbb");
  // The shadow: two columns right of the view from its second row, and the
  // row below it from its third column; characters stay, colours darken.
  EXPECT_EQ(term.frame.At(6, 3).Attr, kShadowAttr);
  EXPECT_EQ(term.frame.At(7, 3).Attr, kShadowAttr);
  EXPECT_NE(term.frame.At(6, 2).Attr, kShadowAttr);
  EXPECT_EQ(term.frame.At(4, 4).Attr, kShadowAttr);
  EXPECT_NE(term.frame.At(3, 4).Attr, kShadowAttr);
  EXPECT_EQ(term.frame.At(4, 4).Ch, 'b');
}

TEST(ViewCore, ColoursMapThroughEveryOwnersPalette) {
  TScriptTerminal term(10, 5);
  TTestApp app(term);
  // view colour 2 -> group entry 2 = 5 -> application entry 5 (0x20).
  auto* g = new TPaletteGroup(TRect(0, 0, 10, 3), TPalette{1, 5, 200});
  auto* v = new TFill(TRect(0, 0, 10, 1), 'x', 2);
  g->Insert(v);
  app.DeskTop->Insert(g);
  EXPECT_EQ(v->MapColor(2), 0x20);
  EXPECT_EQ(v->MapColor(3), kErrorAttr);   // 200 is beyond the application palette
  EXPECT_EQ(v->MapColor(9), kErrorAttr);   // beyond the group's palette
  EXPECT_EQ(v->GetColor(0x0102), 0x7120);  // high byte: colour 1 -> entry 1 (0x71)
}

TEST(ViewCore, FirstSelectableGetsTheFocusAndTabFollowsInsertionOrder) {
  TScriptTerminal term(20, 6);
  TTestApp app(term);
  auto* g = new TGroup(TRect(0, 0, 20, 4));
  TView* a = new TFill(TRect(0, 0, 1, 1), 'a');
  TView* b = new TFill(TRect(1, 0, 2, 1), 'b');
  TView* c = new TFill(TRect(2, 0, 3, 1), 'c');
  for (TView* v : {a, b, c}) {
    v->Options |= ofSelectable;
    g->Insert(v);
  }
  app.DeskTop->Insert(g);
  g->Select();
  EXPECT_EQ(g->Current, a);
  EXPECT_TRUE(a->Focused());
  g->SelectNext(true);
  EXPECT_EQ(g->Current, b);
  EXPECT_FALSE(a->Focused());
  g->SelectNext(false);
  g->SelectNext(false);
  EXPECT_EQ(g->Current, c);
  EXPECT_EQ(app.GetHelpCtx(), 0);
  c->HelpCtx = 42;
  EXPECT_EQ(app.GetHelpCtx(), 42);
}

class TEnder : public TGroup {
 public:
  explicit TEnder(TRect r) : TGroup(r) {}
  void HandleEvent(TEvent& e) override {
    TGroup::HandleEvent(e);
    if (e.What == evKeyDown && e.KeyDown.KeyCode == kbEnter) {
      EndModal(cmOK);
      ClearEvent(e);
    }
  }
};

TEST(ViewCore, ModalLoopEndsWithItsCommandAndQuitUnwindsNestedLoops) {
  TScriptTerminal term(20, 6);
  TTestApp app(term);
  term.script = {TEvent::Key('x'), TEvent::Key(kbEnter)};
  auto* first = new TEnder(TRect(0, 0, 5, 3));
  EXPECT_EQ(app.DeskTop->ExecView(first), cmOK);
  delete first;

  // No Enter: the exhausted script asks to quit; the dialog ends as Cancel
  // and the quit reaches the application, which ends its loop too.
  term.script = {TEvent::Key('x')};
  auto* dlg = new TEnder(TRect(0, 0, 5, 3));
  EXPECT_EQ(app.DeskTop->ExecView(dlg), cmCancel);
  delete dlg;
  EXPECT_EQ(app.Run(), cmQuit);
}

TEST(ViewCore, NextAndPrevCycleThroughTheWindows) {
  TScriptTerminal term(20, 6);
  TTestApp app(term);
  TView* w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = new TFill(TRect(i, 0, i + 5, 3), static_cast<std::uint8_t>('1' + i));
    w[i]->Options |= ofSelectable | ofTopSelect;
    app.DeskTop->Insert(w[i]);
  }
  EXPECT_EQ(app.DeskTop->Current, w[2]);
  TEvent next = TEvent::Command(cmNext);
  app.DeskTop->HandleEvent(next);
  EXPECT_EQ(app.DeskTop->Current, w[0]);
  EXPECT_EQ(app.DeskTop->Children.back(), w[0]);
  TEvent prev = TEvent::Command(cmPrev);
  app.DeskTop->HandleEvent(prev);
  EXPECT_EQ(app.DeskTop->Current, w[2]);
}

}  // namespace
