/*
 * Measures, places and paints a framed drop-down list of menu items. BoxRect works from the menu
 * alone, so the bounds are known before a box is constructed. Draw relies on the spacing counted
 * by BoxRowWidth, so the two must change together.
 */
#include "platform/views/menu_box.h"

#include <algorithm>

#include "platform/text/cp866.h"
#include "platform/views/draw_buffer.h"

namespace {

constexpr std::uint8_t kTopLeft = cp866::Byte(U'┌');
constexpr std::uint8_t kTopRight = cp866::Byte(U'┐');
constexpr std::uint8_t kBottomLeft = cp866::Byte(U'└');
constexpr std::uint8_t kBottomRight = cp866::Byte(U'┘');
constexpr std::uint8_t kHorizontal = cp866::Byte(U'─');
constexpr std::uint8_t kVertical = cp866::Byte(U'│');
constexpr std::uint8_t kLineLeft = cp866::Byte(U'├');
constexpr std::uint8_t kLineRight = cp866::Byte(U'┤');
constexpr std::uint8_t kSubMenuMark = cp866::Byte(U'►');

// Width of a box row for item: frame, blank, text, at least two blanks,
// key label (or the submenu mark), blank, frame.
int BoxRowWidth(const TMenuItem& item) {
  // A text of 10 with the label "Alt-X" needs 10 + 4 + 5 + 2 = 21 columns. Draw then puts the text
  // in columns 2 to 11 and the label in 14 to 18.
  int w = CStrLen(item.Name) + 4;
  if (item.IsSubMenu()) {
    w += 3;
  } else if (!item.KeyLabel.empty()) {
    w += static_cast<int>(item.KeyLabel.size()) + 2;
  }
  return w;
}

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent) : TMenuView(bounds, menu, parent) {
  State |= sfShadow;
}

TRect TMenuBox::BoxRect(TPoint at, const TMenu& menu, TPoint limit) {
  int w = 10;
  for (const TMenuItem& item : menu.Items)
    if (!item.IsLine()) w = std::max(w, BoxRowWidth(item));
  int h = static_cast<int>(menu.Items.size()) + 2;
  // The size is cut before the position is shifted, so limit minus size cannot go negative for a
  // limit of zero or more. With a limit of 80 and a width of 21, a start at 70 moves to 59.
  w = std::min(w, std::max(limit.X, 0));
  h = std::min(h, std::max(limit.Y, 0));
  at.X = std::max(0, std::min(at.X, limit.X - w));
  at.Y = std::max(0, std::min(at.Y, limit.Y - h));
  return {at.X, at.Y, at.X + w, at.Y + h};
}

TRect TMenuBox::GetItemRect(int index) const { return {1, index + 1, Size.X - 1, index + 2}; }

void TMenuBox::Draw() {
  if (Size.X < 2 || Size.Y < 2) return;
  std::uint8_t frame = PlainColour();
  // One buffer serves all rows, so each row has to overwrite its full width.
  TDrawBuffer b;
  auto border = [&](int y, std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
    b.MoveChar(0, fill, frame, Size.X);
    b.PutChar(0, left);
    b.PutChar(Size.X - 1, right);
    WriteLine(0, y, Size.X, 1, b);
  };
  border(0, kTopLeft, kHorizontal, kTopRight);
  int n = static_cast<int>(Menu->Items.size());
  // The last row is kept for the bottom border: a box 5 rows high shows at most items 0 to 2.
  for (int i = 0; i < n && i + 1 < Size.Y - 1; ++i) {
    const TMenuItem& item = Menu->Items[static_cast<std::size_t>(i)];
    if (item.IsLine()) {
      border(i + 1, kLineLeft, kHorizontal, kLineRight);
      continue;
    }
    std::uint16_t colours = ItemColours(i);
    b.MoveChar(1, ' ', TextOf(colours), Size.X - 2);
    b.MoveCStr(2, item.Name, colours);
    if (item.IsSubMenu()) {
      b.PutChar(Size.X - 3, kSubMenuMark);
    } else if (!item.KeyLabel.empty()) {
      b.MoveStr(Size.X - 2 - static_cast<int>(item.KeyLabel.size()), item.KeyLabel, TextOf(colours));
    }
    // The frame last: a box cut by a narrow screen keeps its sides.
    b.MoveChar(0, kVertical, frame, 1);
    b.MoveChar(Size.X - 1, kVertical, frame, 1);
    WriteLine(0, i + 1, Size.X, 1, b);
  }
  border(Size.Y - 1, kBottomLeft, kHorizontal, kBottomRight);
}
