// The line indicator on a book window's bottom frame line: "[top/total]",
// the brackets and the slash in the active-frame colour, the numbers in the
// frame-icon colour. A click opens the go-to-line dialog. It has no palette
// of its own: colours 1 to 3 are the window's frame colours.
#pragma once

#include <cstdint>

#include "platform/views/view.h"

class TBookView;

class TLineIndicator : public TView {
 public:
  explicit TLineIndicator(const TRect& bounds);

  void Draw() override;
  void HandleEvent(TEvent& event) override;

  // Cells the text takes for a book of totalLines lines: 15 up to six digits.
  static int WidthFor(std::int32_t totalLines);

  TBookView* View = nullptr;  // set by the window; not owned
};
