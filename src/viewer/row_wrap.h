// Breaking a shown line into rows of a given width: after the last blank
// that fits, or at the row's end for a word longer than the row. The blanks
// at a break are not drawn at the start of the next row. An empty line is
// one empty row.
#pragma once

#include <string_view>
#include <vector>

struct TRowSpan {
  int First = 0;  // the first cell of the line on the row
  int End = 0;    // past its last cell
};

// The rows of `cells` for a view `width` cells wide (at least 1).
void WrapRows(std::string_view cells, int width, std::vector<TRowSpan>& rows);
