// The book view's wrap mode: rows of long lines, positions of a line and a
// row, scrolling by rows, the end of the book, and the wrapped drawing.
#include <algorithm>

#include "library/book_extras.h"
#include "platform/views/scroll_bar.h"
#include "viewer/book_choices.h"
#include "viewer/book_view.h"

namespace {
constexpr int kLimitColumns = TPager::kMaxLineText;

bool Before(const TBookView::TRowPos& a, const TBookView::TRowPos& b) {
  return a.Line < b.Line || (a.Line == b.Line && a.Row < b.Row);
}
}  // namespace

int TBookView::RowsOf(std::int32_t line) {
  if (line < 0 || line >= TotalLines()) return 1;
  ShapeBookLine(line, Pager.LineAt(line), shaped_);
  WrapRows(shaped_.Text, std::max(Size.X, 1), spans_);
  return static_cast<int>(spans_.size());
}

// From the last line up until the rows fill the view. The width and height
// it was found for keep it until the view or its text changes.
TBookView::TRowPos TBookView::EndPos() {
  if (endWidth_ == Size.X && endHeight_ == Size.Y) return end_;
  std::int64_t need = std::max(Size.Y, 1);
  end_ = {};
  for (std::int32_t n = TotalLines() - 1; n >= 0; --n) {
    const int rows = RowsOf(n);
    if (rows >= need) {
      end_ = {n, static_cast<int>(rows - need)};
      break;
    }
    need -= rows;
  }
  endWidth_ = Size.X;
  endHeight_ = Size.Y;
  return end_;
}

TBookView::TRowPos TBookView::StepRows(TRowPos pos, std::int64_t rows) {
  if (rows >= 0) {
    const TRowPos end = EndPos();
    while (rows > 0 && Before(pos, end)) {
      const int left = RowsOf(pos.Line) - 1 - pos.Row;  // rows of this line below pos
      if (rows <= left) {
        pos.Row += static_cast<int>(rows);
        rows = 0;
      } else {
        rows -= left + 1;
        pos = {pos.Line + 1, 0};
      }
    }
    return Before(end, pos) ? end : pos;
  }
  rows = -rows;
  while (rows > 0 && (pos.Line > 0 || pos.Row > 0)) {
    if (rows <= pos.Row) {
      pos.Row -= static_cast<int>(rows);
      rows = 0;
    } else {
      rows -= pos.Row + 1;
      if (pos.Line == 0) return {0, 0};
      pos = {pos.Line - 1, RowsOf(pos.Line - 1) - 1};
    }
  }
  return pos;
}

void TBookView::SetPos(TRowPos pos) {
  ++DrawLock;
  ScrollTo(0, pos.Line);
  --DrawLock;
  topRow_ = TopLine() == pos.Line ? pos.Row : 0;
  rowLine_ = TopLine();
  NoteLastShown();
}

// The last line with a row on the page, for the current bookmark.
void TBookView::NoteLastShown() {
  std::int64_t rows = std::int64_t{RowsOf(TopLine())} - TopRow();
  std::int64_t line = TopLine();
  while (rows < Size.Y && line + 1 < TotalLines()) {
    ++line;
    rows += RowsOf(static_cast<std::int32_t>(line));
  }
  lastShown_ = line;
}

std::int64_t TBookView::LastShownLine() const {
  return wrap_ ? lastShown_ : TBookmarkTarget::LastShownLine();
}

// The scroll bar runs over the top lines the view can take: to the end's
// line when wrapping.
void TBookView::UpdateLimit() {
  endWidth_ = endHeight_ = -1;
  const std::int32_t top = TopLine();
  const int row = TopRow();
  if (!wrap_) {
    SetLimit(kLimitColumns, TotalLines());
    topRow_ = 0;
    return;
  }
  const TRowPos end = EndPos();
  ++DrawLock;
  SetLimit(kLimitColumns, end.Line + std::max(Size.Y, 1));
  --DrawLock;
  const TRowPos at{top, std::min(row, RowsOf(top) - 1)};
  SetPos(Before(end, at) ? end : at);
}

void TBookView::SetWrap(bool on) {
  if (on == wrap_) return;
  const std::int32_t top = TopLine();
  wrap_ = on;
  topRow_ = 0;
  ApplyLineLimit();
  UpdateLimit();
  ScrollQuiet(std::min(top, MaxTop()));
  DrawView();
  if (modeListener_) modeListener_();
}

void TBookView::ToggleWrap() {
  SetWrap(!wrap_);
  BookExtras.Set(Directory(), FileName(), kWrapKey, wrap_ ? "on" : "off");
}

// Resizing rewraps, keeping the top line.
void TBookView::ChangeBounds(const TRect& bounds) {
  const std::int32_t top = TopLine();
  TScroller::ChangeBounds(bounds);
  if (!wrap_) return;
  topRow_ = 0;
  UpdateLimit();
  ScrollQuiet(top);
  DrawView();
}

// A match deep in a line longer than the page: its row comes to the top.
void TBookView::ShowMatchRow(std::int32_t line, int offset, int length) {
  if (TopLine() != line) return;
  ShapeBookLine(line, Pager.LineAt(line), shaped_);
  WrapRows(shaped_.Text, std::max(Size.X, 1), spans_);
  const TCellRange cells = CellsOf(shaped_, static_cast<std::size_t>(std::max(offset, 0)),
                                   static_cast<std::size_t>(std::max(length, 0)));
  int row = 0;
  while (row + 1 < static_cast<int>(spans_.size()) &&
         spans_[static_cast<std::size_t>(row) + 1].First <= cells.First)
    ++row;
  if (row < Size.Y) return;
  const TRowPos end = EndPos();
  const TRowPos at{line, row};
  SetPos(Before(end, at) ? end : at);
}

void TBookView::DrawWrapped() {
  const int rows = std::max(Size.Y, 0);
  const int width = std::min(std::max(Size.X, 0), TDrawBuffer::kMaxWidth);
  const std::int32_t top = TopLine();
  int row = TopRow();
  FetchRows();
  const std::uint8_t text = MapColor(1);
  const std::uint8_t found = MapColor(2);
  const std::uint8_t marked = MapColor(3);
  ShownRows.resize(static_cast<std::size_t>(std::max(rows, 1)));
  int r = 0;
  std::int64_t lastLine = top;
  for (int i = 0; r < rows; ++i) {
    const std::int64_t n = std::int64_t{top} + i;
    if (n >= TotalLines() || i >= static_cast<int>(LineCache.size())) break;
    lastLine = n;
    TShownLine& line = ShownRows[static_cast<std::size_t>(std::min(i, rows - 1))];
    ShapeBookLine(static_cast<std::int32_t>(n), LineCache[static_cast<std::size_t>(i)], line);
    WrapRows(line.Text, std::max(width, 1), spans_);
    bool bookmarked = false;
    for (const auto& mark : *BookmarkList)
      if (mark != nullptr && mark->Line == n) bookmarked = true;
    const bool isFound = FoundLine >= 0 && n == FoundLine;
    TCellRange match;
    if (isFound)
      match = CellsOf(line, static_cast<std::size_t>(std::max(MatchPos - 1, 0)),
                      static_cast<std::size_t>(std::max(MatchLen, 0)));
    for (int k = i == 0 ? row : 0; k < static_cast<int>(spans_.size()) && r < rows; ++k, ++r) {
      const TRowSpan span = spans_[static_cast<std::size_t>(k)];
      const std::uint8_t colour = bookmarked ? marked : text;
      const std::string_view shown = std::string_view(line.Text).substr(
          static_cast<std::size_t>(span.First),
          static_cast<std::size_t>(std::min(span.End - span.First, width)));
      TDrawBuffer b;
      b.MoveChar(0, ' ', colour, width);
      if (isFound) {
        // The found line's text loses the bookmark colour; its blanks keep it.
        b.MoveStr(0, shown, text);
        const int from = std::max(match.First, span.First) - span.First;
        const int to =
            std::min({match.End, span.End, span.First + static_cast<int>(shown.size())}) - span.First;
        for (int x = from; x < to; ++x) b.PutAttribute(x, found);
      } else {
        b.MoveStr(0, shown, colour);
      }
      WriteLine(0, r, width, 1, b);
    }
  }
  for (; r < rows; ++r) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', text, width);
    WriteLine(0, r, width, 1, b);
  }
  lastShown_ = lastLine;
  if (lineIndicator_ != nullptr) lineIndicator_->DrawView();
  if (historyIndicator_ != nullptr) historyIndicator_->DrawView();
}
