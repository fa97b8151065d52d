#include "viewer/line_indicator.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "commands/program_commands.h"
#include "viewer/book_view.h"

TLineIndicator::TLineIndicator(const TRect& bounds) : TView(bounds) {
  // Stays on the bottom frame line, at the right, as the window grows.
  GrowMode = gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY;
}

namespace {
// Both figures take the width of the total, at least six digits: the top
// line never has more digits than the total.
int FigureWidth(std::int32_t totalLines) {
  return std::max(6, static_cast<int>(std::to_string(std::max(totalLines, 0)).size()));
}
}  // namespace

int TLineIndicator::WidthFor(std::int32_t totalLines) { return 3 + 2 * FigureWidth(totalLines); }

void TLineIndicator::Draw() {
  const std::int32_t top = View != nullptr ? View->TopLine() : 0;
  const std::int32_t total = View != nullptr ? View->TotalLines() : 0;
  const int figure = FigureWidth(total);
  char text[64];
  std::snprintf(text, sizeof text, "~[~%*d~/~%*d~]~", figure, static_cast<int>(top), figure,
                static_cast<int>(total));
  TDrawBuffer b;
  const std::uint8_t normal = MapColor(3);
  b.MoveChar(0, ' ', normal, Size.X);
  b.MoveCStr(0, text, static_cast<std::uint16_t>(MapColor(2) << 8 | normal));
  WriteLine(0, 0, Size.X, 1, b);
}

void TLineIndicator::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    ClearEvent(event);
    if (View != nullptr) Message(View, evCommand, cmGoToLine, nullptr);
  }
}
