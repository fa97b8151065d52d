/*
 * Counts characters as runs of equal neighbours in Source; an empty Source means one cell for each
 * character.
 */
#include "viewer/row_place.h"

#include <algorithm>

// A cell inside a character counts that character: with Source 0, 0, 0, 1, cell 2 gives 1, and
// CellOfChar turns 1 into cell 3.
int CharsBefore(const TShownLine& line, int cell) {
  const int cells = static_cast<int>(line.Text.size());
  cell = std::clamp(cell, 0, cells);
  if (line.Source.empty()) return cell;
  int chars = 0;
  for (int c = 0; c < cell; ++c)
    if (c == 0 || line.Source[static_cast<std::size_t>(c)] != line.Source[static_cast<std::size_t>(c) - 1])
      ++chars;
  return chars;
}

int CellOfChar(const TShownLine& line, int chars) {
  const int cells = static_cast<int>(line.Text.size());
  if (chars <= 0) return 0;
  if (line.Source.empty()) return std::min(chars, cells);
  int seen = 0;
  for (int c = 0; c < cells; ++c) {
    if (c == 0 || line.Source[static_cast<std::size_t>(c)] != line.Source[static_cast<std::size_t>(c) - 1]) {
      if (seen == chars) return c;
      ++seen;
    }
  }
  return cells;
}

int RowOfCell(const std::vector<TRowSpan>& rows, int cell) {
  int row = 0;
  // Only First is compared: with rows starting at 0 and 6, cell 5 stays on row 0. An empty list
  // gives 0 too.
  while (row + 1 < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row) + 1].First <= cell)
    ++row;
  return row;
}
