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

int TLineIndicator::WidthFor(std::int32_t totalLines) {
  const int digits = static_cast<int>(std::to_string(std::max(totalLines, 0)).size());
  return 3 + 2 * std::max(6, digits);
}

void TLineIndicator::Draw() {
  const std::int32_t top = View != nullptr ? View->TopLine() : 0;
  const std::int32_t total = View != nullptr ? View->TotalLines() : 0;
  char text[64];
  std::snprintf(text, sizeof text, "~[~%6d~/~%6d~]~", static_cast<int>(top), static_cast<int>(total));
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
