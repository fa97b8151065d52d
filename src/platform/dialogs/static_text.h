// Static text: a fixed text in a dialog, wrapped at blanks to the view's
// width. CR, LF and CR LF break lines; every other byte is shown as it is.
// View-local coordinates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

// The lines text takes in a given width: broken at line breaks, then at the
// last blank that fits; a word longer than the width is cut into pieces.
std::vector<std::string> WrapText(std::string_view text, int width);

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view text);

  void Draw() override;
  const TPalette* GetPalette() const override;

  std::string Text;
};
