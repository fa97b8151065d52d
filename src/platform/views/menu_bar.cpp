#include "platform/views/menu_bar.h"

#include <utility>

#include "platform/views/draw_buffer.h"

TMenuBar::TMenuBar(const TRect& bounds, TMenu menu) : TMenuView(bounds, nullptr), own_(std::move(menu)) {
  Menu = &own_;
  GrowMode = gfGrowHiX;
  // Post-process: only keys that the focused views left (Enter in a book
  // view, but not in a dialog, whose loop the bar never sees).
  Options |= ofPostProcess;
}

TRect TMenuBar::GetItemRect(int index) const {
  // Titles from the left, each with a blank on both sides; the right end
  // of the row stays free for what lies over it.
  int x = 1;
  for (int i = 0; i < index; ++i) x += CStrLen(Menu->Items[static_cast<std::size_t>(i)].Name) + 2;
  int w = CStrLen(Menu->Items[static_cast<std::size_t>(index)].Name) + 2;
  return {x, 0, x + w, 1};
}

void TMenuBar::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', PlainColour(), Size.X);
  int n = static_cast<int>(Menu->Items.size());
  for (int i = 0; i < n; ++i) {
    if (!Usable(i)) continue;
    TRect r = GetItemRect(i);
    std::uint16_t colours = ItemColours(i);
    b.MoveChar(r.A.X, ' ', TextOf(colours), r.Width());
    b.MoveCStr(r.A.X + 1, Menu->Items[static_cast<std::size_t>(i)].Name, colours);
  }
  WriteLine(0, 0, Size.X, 1, b);
}
