/*
 * Shows how full the view's position history is by colouring ten digits on the window's bottom
 * line, and turns a mouse press there into cmBack for the view.
 */
#include "viewer/history_indicator.h"

#include <string>

#include "commands/program_commands.h"
#include "viewer/book_view.h"

THistoryIndicator::THistoryIndicator(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowLoY | gfGrowHiY;
}

void THistoryIndicator::Draw() {
  const int n = View != nullptr ? View->History.Count() : 0;
  // "0123456789~" with one more tilde before digit n: 012~3456789~ for n = 3.
  const std::string_view all = "0123456789";
  // substr throws past the end of the ten digits, so the count must stay within 0 to 10.
  const auto split = static_cast<std::size_t>(n);
  std::string digits;
  digits.append(all.substr(0, split)).append("~").append(all.substr(split)).append("~");
  TDrawBuffer b;
  const std::uint8_t bracket = MapColor(2);
  b.MoveChar(0, ' ', bracket, Size.X);
  // The brackets stand in cells 0 and 11, the ten digits between them.
  b.PutChar(0, '[');
  b.PutChar(11, ']');
  // Text starts in the low byte's colour and each tilde switches: for n = 3, 012 takes MapColor(3)
  // and the rest MapColor(1).
  b.MoveCStr(1, digits, static_cast<std::uint16_t>(MapColor(1) << 8 | MapColor(3)));
  WriteLine(0, 0, Size.X, 1, b);
}

void THistoryIndicator::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    ClearEvent(event);
    if (View != nullptr) Message(View, evCommand, cmBack, nullptr);
  }
}
