#include "viewer/row_wrap.h"

#include <algorithm>

void WrapRows(std::string_view cells, int width, std::vector<TRowSpan>& rows) {
  rows.clear();
  width = std::max(width, 1);
  const int n = static_cast<int>(cells.size());
  int pos = 0;
  do {
    if (n - pos <= width) {
      rows.push_back({pos, n});
      break;
    }
    // The last blank within the row, or just after it: the row ends there.
    int blank = pos + width;
    while (blank > pos && cells[static_cast<std::size_t>(blank)] != ' ') --blank;
    int next = 0;
    if (blank > pos) {
      // The blanks before the break end the row unseen.
      int end = blank;
      while (end > pos && cells[static_cast<std::size_t>(end) - 1] == ' ') --end;
      rows.push_back({pos, end});
      next = blank;
    } else {
      rows.push_back({pos, pos + width});  // a word longer than the row
      next = pos + width;
    }
    while (next < n && cells[static_cast<std::size_t>(next)] == ' ') ++next;
    pos = next;
  } while (pos < n);
}
