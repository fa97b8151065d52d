// The status line: the bottom row, with key bindings chosen by the help
// context of the focused view.
#pragma once

#include "platform/views/view.h"

class TStatusLine : public TView {
 public:
  explicit TStatusLine(const TRect& bounds);
  // Redraws when the help context of the focused view changed.
  virtual void Update();
};
