#include "platform/views/scroller.h"

#include <algorithm>

#include "platform/views/scroll_bar.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar) {
  Options |= ofSelectable;
  EventMask |= evBroadcast | evMouseWheel;
  // The interior of a window follows the window's size.
  GrowMode = gfGrowHiX | gfGrowHiY;
  // Not active yet: the bars wait for the window to be selected.
  ShowBar(HScrollBar);
  ShowBar(VScrollBar);
}

const TPalette* TScroller::GetPalette() const {
  static const TPalette palette{6, 7};
  return &palette;
}

void TScroller::ShowBar(TScrollBar* bar) {
  if (bar == nullptr) return;
  if (GetState(sfActive | sfSelected)) {
    bar->Show();
  } else {
    bar->Hide();
  }
}

void TScroller::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfActive | sfSelected)) {
    ShowBar(HScrollBar);
    ShowBar(VScrollBar);
  }
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
      event.Message.InfoPtr != nullptr &&
      (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
    ScrollDraw();
  } else if (event.What == evMouseWheel) {
    // The wheel over the text moves it as over its bar.
    TScrollBar* bar = VScrollBar != nullptr ? VScrollBar : HScrollBar;
    if (bar != nullptr) bar->HandleEvent(event);
  }
}

void TScroller::ScrollDraw() {
  TPoint d{HScrollBar != nullptr ? HScrollBar->Value : Delta.X,
           VScrollBar != nullptr ? VScrollBar->Value : Delta.Y};
  if (d == Delta) return;
  SetCursor(Cursor.X + Delta.X - d.X, Cursor.Y + Delta.Y - d.Y);
  Delta = d;
  if (DrawLock != 0) {
    DrawFlag = true;
  } else {
    DrawView();
  }
}

void TScroller::CheckDraw() {
  if (DrawLock == 0 && DrawFlag) {
    DrawFlag = false;
    DrawView();
  }
}

namespace {
// Delta along an axis without a bar: kept within [0, limit - size].
int Clamped(int value, int limit, int size) { return std::clamp(value, 0, std::max(0, limit - size)); }
}  // namespace

void TScroller::ScrollTo(int x, int y) {
  ++DrawLock;
  if (HScrollBar != nullptr) HScrollBar->SetValue(x);
  if (VScrollBar != nullptr) VScrollBar->SetValue(y);
  // The bars' broadcast reaches this view only when it shares their owner;
  // taking the values here keeps Delta right either way.
  TPoint d{HScrollBar != nullptr ? Delta.X : Clamped(x, Limit.X, Size.X),
           VScrollBar != nullptr ? Delta.Y : Clamped(y, Limit.Y, Size.Y)};
  if (d != Delta) {
    Delta = d;
    DrawFlag = true;
  }
  ScrollDraw();
  --DrawLock;
  CheckDraw();
}

void TScroller::SetLimit(int x, int y) {
  Limit = {x, y};
  ++DrawLock;
  // A page keeps one line of the last one in view; a one-line view still
  // pages by one.
  if (HScrollBar != nullptr)
    HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, std::max(1, Size.X - 1), HScrollBar->ArStep);
  if (VScrollBar != nullptr)
    VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, std::max(1, Size.Y - 1), VScrollBar->ArStep);
  TPoint d{HScrollBar != nullptr ? Delta.X : Clamped(Delta.X, x, Size.X),
           VScrollBar != nullptr ? Delta.Y : Clamped(Delta.Y, y, Size.Y)};
  if (d != Delta) {
    Delta = d;
    DrawFlag = true;
  }
  ScrollDraw();
  --DrawLock;
  CheckDraw();
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  ++DrawLock;
  SetLimit(Limit.X, Limit.Y);
  --DrawLock;
  DrawFlag = false;
  DrawView();
}
