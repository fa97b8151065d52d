#include "viewer/mode_indicator.h"

#include "viewer/book_view.h"

TModeIndicator::TModeIndicator(const TRect& bounds) : TView(bounds) {
  // Stays on the bottom frame line, beside the line indicator.
  GrowMode = gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY;
}

std::string TModeIndicator::Text() const {
  if (View == nullptr || View->Encoding() == enc::TEncoding::Cp866) return {};
  return " " + std::string(enc::EncodingName(View->Encoding())) + " ";
}

void TModeIndicator::Fit(int right) {
  const int width = static_cast<int>(Text().size());
  SetBounds(TRect(right - width, Origin.Y, right, Origin.Y + 1));
}

void TModeIndicator::Draw() {
  TDrawBuffer b;
  const std::uint8_t colour = MapColor(3);
  b.MoveChar(0, ' ', colour, Size.X);
  b.MoveStr(0, Text(), colour);
  WriteLine(0, 0, Size.X, 1, b);
}
