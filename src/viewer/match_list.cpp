/*
 * Shows rows as text with a right-hand number column. NewList swaps the rows and the range
 * together, since Draw indexes Rows for items below Range; GetText lays out the characters and
 * Draw then recolours the marked cells, so both must reserve the same kNumberCells.
 */
#include "viewer/match_list.h"

#include <algorithm>

#include "platform/views/draw_buffer.h"

std::string TMatchList::GetText(int item, int maxLen) const {
  if (item < 0 || item >= static_cast<int>(Rows.size()) || maxLen <= 0) return {};
  const TListRow& row = Rows[static_cast<std::size_t>(item)];
  const int textCells = std::max(0, maxLen - kNumberCells);
  std::string s = row.Text.substr(0, static_cast<std::size_t>(textCells));
  s.resize(static_cast<std::size_t>(textCells), ' ');
  // Right-aligned, a blank after it before the scroll bar.
  const std::string number = std::to_string(row.Line) + " ";
  const int numberCells = std::min(maxLen, kNumberCells);
  std::string right(static_cast<std::size_t>(std::max(0, numberCells - static_cast<int>(number.size()))),
                    ' ');
  right += number;
  return (s + right).substr(0, static_cast<std::size_t>(maxLen));
}

void TMatchList::NewList(std::vector<TListRow> rows) {
  Rows = std::move(rows);
  Focused = 0;
  TopItem = 0;
  SetRange(static_cast<int>(Rows.size()));
  FocusItemNum(0);
}

void TMatchList::Draw() {
  const bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  const std::uint8_t normal = MapColor(active ? 1 : 2);
  const std::uint8_t focusedColour = MapColor(3);
  const std::uint8_t selected = MapColor(4);
  const int width = Size.X;
  for (int y = 0; y < Size.Y; ++y) {
    const int item = TopItem + y;
    std::uint8_t colour = normal;
    std::uint8_t mark = focusedColour;
    if (item < Range && active && item == Focused) {
      colour = focusedColour;
      mark = normal;
      SetCursor(1, y);
    } else if (item < Range && IsSelected(item)) {
      colour = selected;
    }
    TDrawBuffer b;
    b.MoveChar(0, ' ', colour, width);
    if (item < Range && width > 1) {
      b.MoveStr(1, GetText(item, width - 1), colour);
      const TListRow& row = Rows[static_cast<std::size_t>(item)];
      // Marks stop where the number column begins: at width 40, a mark from 25 of length 10 ends
      // before cell 30, not 35.
      const int last = std::min(row.MarkFrom + row.MarkLen, width - 1 - kNumberCells);
      for (int x = row.MarkFrom; x < last; ++x) b.PutAttribute(1 + x, mark);
    }
    WriteLine(0, y, width, 1, b);
  }
}
