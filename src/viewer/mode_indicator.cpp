#include "viewer/mode_indicator.h"

#include "viewer/book_view.h"

TModeIndicator::TModeIndicator(const TRect& bounds) : TView(bounds) {
  // Stays on the bottom frame line, beside the line indicator.
  GrowMode = gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY;
}

// The wrap mark is an arrow that turns down and back, as a line does when
// it goes on in the next row: the PC glyphs of bytes 11h and D9h, "◄┘".
std::string TModeIndicator::Text() const {
  if (View == nullptr) return {};
  std::string text;
  if (View->Format() != formats::TFormat::None)
    text = " " + std::string(formats::FormatName(View->Format()));
  else if (View->Encoding() != enc::TEncoding::Cp866)
    text = " " + std::string(enc::EncodingName(View->Encoding()));
  if (View->Wrapped()) text += " \x11\xD9";
  if (!text.empty()) text += ' ';
  return text;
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
