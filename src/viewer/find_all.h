// Every match in one list (Ctrl-F7): the lines of the book that hold the
// search text, in book order, each with the text around its first match,
// the match marked; at most kFindAllLimit of them listed, the rest counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/match_list.h"
#include "viewer/search.h"
#include "viewer/shown_line.h"

class TPager;
class TWorkPoll;

inline constexpr int kFindAllLimit = 10000;

struct TFoundLines {
  std::vector<TListRow> Rows;    // the listed lines
  std::vector<TSearchHit> Hits;  // their matches, row by row
  std::int64_t NotListed = 0;    // matching lines past the limit
  bool Partial = false;          // the search was stopped before the end
};

// The row of a matching line whose shown bytes are `raw` (in the book's
// encoding): its text as the view shows it, begun a little before the
// match when the match lies far to the right.
TListRow FoundRow(const TSearchHit& hit, std::string_view raw, const TLineForm& form, std::size_t skip);

// Looks through the whole book. `form` shapes the rows; `bom` is the
// byte-order mark the first line's text starts with.
void FindAllLines(TPager& pager, std::string_view text, bool caseSensitive, bool yoAsYe, TSearchShown shown,
                  const TLineForm& form, std::size_t bom, TWorkPoll* poll, TFoundLines& found,
                  int limit = kFindAllLimit);

// The note under the list (CP866).
std::string FoundNote(const TFoundLines& found);
