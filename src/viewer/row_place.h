// A place inside a wrapped line told in characters of the line, not in rows,
// so that it holds at any width: the characters before a cell, the cell at
// which a character starts, and the row that holds a cell.
#pragma once

#include <vector>

#include "viewer/row_wrap.h"
#include "viewer/shown_line.h"

// Characters of the line shown before cell `cell` (a tab, or a character
// shown as several cells, counts once).
int CharsBefore(const TShownLine& line, int cell);
// The first cell of the character that has `chars` characters before it;
// past the last cell when the line is shorter.
int CellOfChar(const TShownLine& line, int chars);
// The row of `rows` that shows cell `cell` (the blanks at a break belong to
// the row they end).
int RowOfCell(const std::vector<TRowSpan>& rows, int cell);
