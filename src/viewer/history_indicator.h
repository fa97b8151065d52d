// The history indicator on a book window's bottom frame line: "[0123456789]"
// with as many digits from the left in the frame-icon colour as the view's
// back history holds positions, the others in the passive-frame colour. A
// click goes back. Colours 1 to 3 are the window's frame colours.
#pragma once

#include "platform/views/view.h"

class TBookView;

class THistoryIndicator : public TView {
 public:
  explicit THistoryIndicator(const TRect& bounds);

  void Draw() override;
  void HandleEvent(TEvent& event) override;

  TBookView* View = nullptr;  // set by the window; not owned
};
