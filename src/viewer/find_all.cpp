#include "viewer/find_all.h"

#include <algorithm>

#include "platform/text/cp866.h"
#include "viewer/pager.h"

namespace {
// Cells shown before a match that lies far to the right, and the most
// cells a row keeps.
constexpr int kCellsBeforeMatch = 20;
constexpr std::size_t kRowCells = 256;
}  // namespace

TListRow FoundRow(const TSearchHit& hit, std::string_view raw, const TLineForm& form, std::size_t skip) {
  // A row shows a screen's width: of a long paragraph, little more than the
  // match is shaped and kept (a character takes a byte at least, so the
  // match's end in bytes bounds its end in characters).
  const std::size_t matchEnd = static_cast<std::size_t>(std::max(hit.Pos - 1, 0) + std::max(hit.Len, 0));
  TLineForm near = form;
  near.MaxChars = static_cast<int>(std::min<std::size_t>(form.MaxChars, matchEnd + kRowCells));
  raw = raw.substr(0, std::min(raw.size(), matchEnd + 4 * kRowCells));
  TShownLine shaped;
  ShapeLine(raw, near, shaped, skip);
  const TCellRange cells = CellsOf(shaped, static_cast<std::size_t>(std::max(hit.Pos - 1, 0)),
                                   static_cast<std::size_t>(std::max(hit.Len, 0)));
  TListRow row;
  row.Line = hit.Line;
  int from = 0;
  if (cells.First > kCellsBeforeMatch + 3) {
    from = cells.First - kCellsBeforeMatch;
    row.Text = "...";
  }
  const int lead = static_cast<int>(row.Text.size());
  row.Text += shaped.Text.substr(static_cast<std::size_t>(from), kRowCells);
  row.MarkFrom = lead + cells.First - from;
  row.MarkLen = cells.End - cells.First;
  return row;
}

void FindAllLines(TPager& pager, std::string_view text, bool caseSensitive, bool yoAsYe, TSearchShown shown,
                  const TLineForm& form, std::size_t bom, TWorkPoll* poll, TFoundLines& found, int limit) {
  found = TFoundLines{};
  const auto each = [&](const TSearchHit& hit, std::string_view line) {
    if (static_cast<int>(found.Rows.size()) >= limit) {
      ++found.NotListed;
      return true;
    }
    found.Rows.push_back(FoundRow(hit, line, form, hit.Line == 0 ? bom : 0));
    found.Hits.push_back(hit);
    return true;
  };
  found.Partial = !FindEveryLine(pager, text, caseSensitive, each, poll, shown, yoAsYe);
}

std::string FoundNote(const TFoundLines& found) {
  const std::string listed = std::to_string(found.Rows.size());
  const std::string more = std::to_string(found.NotListed);
  if (found.NotListed > 0) {
    return std::string(found.Partial ? "Прервано: показаны "_866 : "Показаны "_866) + listed +
           std::string(" строк, ещё "_866) + more + std::string(" не показаны"_866);
  }
  if (found.Partial) return std::string("Поиск прерван, список неполный: строк "_866) + listed;
  return std::string("Найдено строк: "_866) + listed;
}
