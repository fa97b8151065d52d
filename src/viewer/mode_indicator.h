// The mark on a book window's bottom frame line, left of the line
// indicator, that says how the book is shown: the name of its encoding when
// it is not CP866 (" UTF-8 ", " CP1251 ", " KOI8-R "), of its format for a
// structured book (" FB2 ", " EPUB "), and, when its long
// lines wrap, " ◄┘ " (" UTF-8 ◄┘ "). A CP866 book that does not wrap shows
// nothing, and the mark then takes no cell of the frame.
#pragma once

#include <string>

#include "platform/views/view.h"

class TBookView;

class TModeIndicator : public TView {
 public:
  explicit TModeIndicator(const TRect& bounds);

  void Draw() override;

  // The mark for the view's present mode.
  std::string Text() const;
  // Sets the bounds to the mark's width, its right edge at `right`.
  void Fit(int right);

  TBookView* View = nullptr;  // set by the window; not owned
};
