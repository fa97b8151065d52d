// What the bookmark commands need of the book view that carries them out:
// its bookmark list, its position and size, a jump without a history entry,
// and the program-wide search text that the name dialog edits.
#pragma once

#include <cstdint>
#include <string>

#include "library/bookmark.h"
#include "platform/screen/geometry.h"

class TBookmarkTarget {
 public:
  virtual ~TBookmarkTarget() = default;

  // The book's own list, shared with its record; never null.
  virtual TBookmarkList& Bookmarks() = 0;
  virtual const TBookmarkList& Bookmarks() const = 0;
  // Book line in the first row, from 0.
  virtual std::int32_t TopLine() const = 0;
  // Characters of that line before the first row (a view that wraps long
  // lines may start its page inside one); 0 at a line's start.
  virtual std::int32_t TopOffset() const { return 0; }
  // Height of the view when it was made; later resizes do not change it.
  virtual int PageRows() const = 0;
  // The greatest top line the view allows.
  virtual std::int32_t MaxTop() const = 0;
  // The last book line with a row on the page (a view that wraps long lines
  // may show fewer lines than rows).
  virtual std::int64_t LastShownLine() const { return std::int64_t{TopLine()} + PageRows() - 1; }
  // Columns (X) and rows (Y) of the view now.
  virtual TPoint ViewSize() const = 0;
  // Scrolls to line (0..MaxTop) and redraws; no history entry.
  virtual void ScrollToLine(std::int32_t line) = 0;
  // The same, to the row that holds the line's character `offset`.
  virtual void ScrollToPlace(std::int32_t line, std::int32_t offset) {
    static_cast<void>(offset);
    ScrollToLine(line);
  }
  virtual void Redraw() = 0;
  // The program-wide search text, also the name dialog's data.
  virtual std::string& SearchText() = 0;
};
