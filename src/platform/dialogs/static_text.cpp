/*
 * Wraps text into lines and draws them, one per row. Draw wraps afresh each time, so a changed
 * Text or width needs only a redraw; lines beyond the view's height are not shown.
 */
#include "platform/dialogs/static_text.h"

std::vector<std::string> WrapText(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  auto w = static_cast<std::size_t>(width);
  std::size_t p = 0;
  while (p <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", p);
    std::string_view para = text.substr(p, end == std::string_view::npos ? std::string_view::npos : end - p);
    // One paragraph, wrapped.
    do {
      if (para.size() <= w) {
        lines.emplace_back(para);
        break;
      }
      // The search includes index w, so a word that exactly fills the width stays whole: "abcd ef"
      // at width 4 gives "abcd" and "ef". The blanks at the cut are dropped.
      std::size_t cut = para.rfind(' ', w);
      std::size_t next = cut;
      if (cut == std::string_view::npos || cut == 0) {
        cut = w;
        next = w;
      } else {
        while (next < para.size() && para[next] == ' ') ++next;
      }
      lines.emplace_back(para.substr(0, cut));
      para.remove_prefix(next);
    } while (!para.empty());
    if (end == std::string_view::npos) break;
    // CR LF counts as one break. Text ending in a break gets a last empty line, because p may
    // equal the text's size.
    p = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

TStaticText::TStaticText(const TRect& bounds, std::string_view text) : TView(bounds), Text(text) {}

void TStaticText::Draw() {
  std::uint8_t colour = MapColor(1);
  std::vector<std::string> lines = WrapText(Text, Size.X);
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', colour, Size.X);
    if (static_cast<std::size_t>(y) < lines.size()) b.MoveStr(0, lines[static_cast<std::size_t>(y)], colour);
    WriteLine(0, y, Size.X, 1, b);
  }
}

const TPalette* TStaticText::GetPalette() const {
  static const TPalette palette{6};
  return &palette;
}
