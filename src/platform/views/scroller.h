// A scroller: a view over a larger area (Limit cells) that shows the part
// from Delta on and follows its two scroll bars. Derived views draw the
// part of their content that starts at Delta. The bars are shown only while
// the scroller is active and selected (its window is the active one).
// View-local coordinates; Delta and Limit are in content cells.
#pragma once

#include "platform/views/view.h"

class TScrollBar;

class TScroller : public TView {
 public:
  // Either bar may be nullptr; the bars belong to the window, not to the
  // scroller.
  TScroller(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

  void ChangeBounds(const TRect& bounds) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;

  // Takes Delta from the bars and redraws when it changed.
  virtual void ScrollDraw();
  // Moves the bars (and so Delta) to (x, y), kept within the limits.
  void ScrollTo(int x, int y);
  // The size of the content: the bars run from 0 to limit - view size, a
  // page step is the view size - 1 (at least 1).
  void SetLimit(int x, int y);

  TPoint Delta;
  TPoint Limit;
  TScrollBar* HScrollBar = nullptr;
  TScrollBar* VScrollBar = nullptr;

 protected:
  // Redraws once when the last of a batch of changes is done.
  void CheckDraw();
  int DrawLock = 0;
  bool DrawFlag = false;

 private:
  void ShowBar(TScrollBar* bar);
};
