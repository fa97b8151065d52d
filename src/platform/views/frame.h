// The frame of a window: the border on the window's outermost cells with
// the title, the window number and the icons of the window's flags. It is
// the window's first subview and covers its whole extent; views drawn on
// the border (scroll bars, indicators) lie in front of it. View-local
// coordinates are the window's.
#pragma once

#include "platform/views/view.h"

class TWindow;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;

  // Columns of the icons on the top row (the close icon from column 2, the
  // zoom icon ending three columns before the right corner).
  static constexpr int kCloseIconX = 2;
  static constexpr int kIconWidth = 3;

 private:
  const TWindow* Window() const;
};
