// The book view's wrap mode: rows of long lines, positions of a line and a
// row, scrolling by rows, the end of the book, and the wrapped drawing.
#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "library/book_extras.h"
#include "platform/views/scroll_bar.h"
#include "viewer/book_choices.h"
#include "viewer/book_view.h"
#include "viewer/row_place.h"

namespace {
constexpr int kLimitColumns = TPager::kMaxLineText;

bool Before(const TBookView::TRowPos& a, const TBookView::TRowPos& b) {
  return a.Line < b.Line || (a.Line == b.Line && a.Row < b.Row);
}

// "line:characters", as KALIPSON.EXT keeps a place.
std::string PlaceText(std::int32_t line, std::int32_t chars) {
  return std::to_string(line) + ':' + std::to_string(chars);
}

// Reads "line:characters" from the front of `text`, which then starts after
// it. False when it is not one; nothing the file holds is trusted further.
bool ReadPlace(std::string_view& text, std::int32_t& line, std::int32_t& chars) {
  const char* end = text.data() + text.size();
  auto [p, e] = std::from_chars(text.data(), end, line);
  if (e != std::errc() || p == end || *p != ':') return false;
  auto [q, f] = std::from_chars(p + 1, end, chars);
  if (f != std::errc() || line < 0 || chars < 0) return false;
  text = std::string_view(q, static_cast<std::size_t>(end - q));
  return true;
}
}  // namespace

int TBookView::RowOfChars(std::int32_t line, std::int32_t chars) {
  if (chars <= 0 || line < 0 || line >= TotalLines()) return 0;
  ShapeRows(line);
  return RowOfCell(spans_, CellOfChar(shaped_, chars));
}

std::int32_t TBookView::CharsOfRow(std::int32_t line, int row) {
  if (row <= 0 || line < 0 || line >= TotalLines()) return 0;
  ShapeRows(line);
  const int r = std::min(row, static_cast<int>(spans_.size()) - 1);
  return CharsBefore(shaped_, spans_[static_cast<std::size_t>(r)].First);
}

// The row holding the character comes to the top, unless that is past the
// end; the character stays the place's, so that the next width finds it
// again rather than the start of the row it fell in.
void TBookView::SetPlace(std::int32_t line, std::int32_t chars) {
  if (!wrap_) {
    ScrollQuiet(line);
    return;
  }
  line = std::clamp(line, 0, std::max(TotalLines() - 1, 0));
  const TRowPos end = EndPos();
  const TRowPos at{line, RowOfChars(line, chars)};
  if (Before(end, at)) {
    SetPos(end);
    return;
  }
  SetPos(at);
  if (TopLine() == line) topChars_ = std::max(chars, 0);
}

void TBookView::ScrollToPlace(std::int32_t line, std::int32_t offset) {
  SetPlace(line, offset);
  DrawFlag = false;
  DrawView();
}

void TBookView::OpenAt(std::int32_t line) {
  std::int32_t chars = 0;
  if (auto stored = BookExtras.Get(Directory(), FileName(), kTopKey)) {
    std::string_view text = *stored;
    std::int32_t at = 0;
    std::int32_t c = 0;
    if (ReadPlace(text, at, c) && text.empty() && at == line) chars = c;
  }
  ScrollToPlace(line, chars);
}

// The offsets of the bookmarks, when the list KALIPSON.EXT keeps still
// matches the book's list line for line; a damaged list is not used at all.
void TBookView::LoadPlaces() {
  auto stored = BookExtras.Get(Directory(), FileName(), kMarksKey);
  if (!stored) return;
  std::string_view text = *stored;
  std::vector<std::pair<std::int32_t, std::int32_t>> places;
  while (!text.empty()) {
    std::int32_t line = 0;
    std::int32_t chars = 0;
    if (!ReadPlace(text, line, chars)) return;
    if (!text.empty()) {
      if (text.front() != ',') return;
      text.remove_prefix(1);
    }
    places.emplace_back(line, chars);
  }
  std::size_t i = 0;
  for (const auto& mark : *BookmarkList) {
    if (mark == nullptr) continue;
    if (i >= places.size()) break;
    if (mark->Line == places[i].first) mark->Offset = places[i].second;
    ++i;
  }
}

// A book read only at lines' starts gets no entry; one that had offsets
// has them replaced, since an entry is never erased.
void TBookView::StorePlaces() {
  const bool hadTop = BookExtras.Get(Directory(), FileName(), kTopKey).has_value();
  if (TopOffset() != 0 || hadTop)
    BookExtras.Set(Directory(), FileName(), kTopKey, PlaceText(TopLine(), TopOffset()));
  bool any = BookExtras.Get(Directory(), FileName(), kMarksKey).has_value();
  std::string marks;
  for (const auto& mark : *BookmarkList) {
    if (mark == nullptr) continue;
    if (!marks.empty()) marks += ',';
    marks += PlaceText(mark->Line, mark->Offset);
    any = any || mark->Offset != 0;
  }
  if (any) BookExtras.Set(Directory(), FileName(), kMarksKey, marks);
}

// A line is shaped and wrapped once for the several questions a step asks
// of it (its rows, the characters and bytes of a row): a paragraph of
// 128,000 bytes costs as much as a whole page of short lines.
void TBookView::ShapeRows(std::int32_t line) {
  const int width = std::max(Size.X, 1);
  if (line == shapedLine_ && width == shapedWidth_ && encoding_ == shapedEncoding_ && wrap_ == shapedWrap_)
    return;
  ShapeBookLine(line, Pager.LineAt(line), shaped_);
  WrapRows(shaped_.Text, width, spans_);
  shapedLine_ = line;
  shapedWidth_ = width;
  shapedEncoding_ = encoding_;
  shapedWrap_ = wrap_;
}

int TBookView::RowsOf(std::int32_t line) {
  if (line < 0 || line >= TotalLines()) return 1;
  ShapeRows(line);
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
  if (VScrollBar != nullptr) {
    // The bar counts bytes here, not lines: the top line is set directly.
    Delta.Y = std::clamp(pos.Line, 0, std::max(TotalLines() - 1, 0));
  } else {
    ++DrawLock;
    ScrollTo(0, pos.Line);
    --DrawLock;
  }
  topRow_ = TopLine() == pos.Line ? pos.Row : 0;
  rowLine_ = TopLine();
  topChars_ = CharsOfRow(TopLine(), topRow_);
  topByte_ = PosByte({TopLine(), topRow_});
  NoteLastShown();
  UpdateBar();
}

std::int64_t TBookView::PosByte(TRowPos pos) {
  if (pos.Line < 0 || pos.Line >= TotalLines()) return 0;
  const std::int64_t start = Pager.LineStartOffset(pos.Line);
  if (pos.Row <= 0) return start;
  ShapeRows(pos.Line);
  const int r = std::min(pos.Row, static_cast<int>(spans_.size()) - 1);
  const auto cell = static_cast<std::size_t>(spans_[static_cast<std::size_t>(r)].First);
  return start + static_cast<std::int64_t>(cell < shaped_.Text.size() ? shaped_.SourceOf(cell) : 0);
}

void TBookView::UpdateBar() {
  if (!wrap_ || VScrollBar == nullptr) return;
  const std::int64_t value =
      endByte_ > 0 ? std::clamp<std::int64_t>(topByte_ * kBarScale / endByte_, 0, kBarScale) : 0;
  ++barQuiet_;
  VScrollBar->SetParams(static_cast<int>(value), 0, endByte_ > 0 ? kBarScale : 0, kBarPage, 1);
  --barQuiet_;
  barValue_ = VScrollBar->Value;
}

void TBookView::ScrollDraw() {
  if (!wrap_ || VScrollBar == nullptr) {
    TScroller::ScrollDraw();
    return;
  }
  if (barQuiet_ > 0) return;
  const int delta = VScrollBar->Value - barValue_;
  if (delta == 0) return;
  if (delta == kBarPage || delta == -kBarPage) {
    const int page = std::max(1, Size.Y - 1);
    SetPos(StepRows(TopPos(), delta > 0 ? page : -page));
  } else if (delta > -kBarPage && delta < kBarPage) {
    SetPos(StepRows(TopPos(), delta));  // arrows, the wheel
  } else {
    JumpToByte(std::int64_t{VScrollBar->Value} * endByte_ / kBarScale);
  }
  DrawView();
}

// The row holding the character at file offset `offset` comes to the top,
// or the end when that is past it.
void TBookView::JumpToByte(std::int64_t offset) {
  const TRowPos end = EndPos();
  const std::int32_t line = Pager.LineAtFileOffset(offset);
  const std::int64_t inLine = offset - Pager.LineStartOffset(line);
  ShapeRows(line);
  int cell = 0;
  while (cell < static_cast<int>(shaped_.Text.size()) &&
         static_cast<std::int64_t>(shaped_.SourceOf(static_cast<std::size_t>(cell))) < inLine)
    ++cell;
  const TRowPos at{line, RowOfCell(spans_, cell)};
  SetPos(Before(end, at) ? end : at);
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
  if (VScrollBar != nullptr) {
    Limit = {kLimitColumns, end.Line + std::max(Size.Y, 1)};
    endByte_ = PosByte(end);
  } else {
    ++DrawLock;
    SetLimit(kLimitColumns, end.Line + std::max(Size.Y, 1));
    --DrawLock;
  }
  const TRowPos at{top, std::min(row, RowsOf(top) - 1)};
  SetPos(Before(end, at) ? end : at);
}

void TBookView::SetWrap(bool on) {
  if (on == wrap_) return;
  const std::int32_t top = TopLine();
  const std::int32_t chars = TopOffset();
  const bool back = on && unwrappedFromLine_ >= 0 && unwrappedTop_ == top;
  wrap_ = on;
  topRow_ = 0;
  ApplyLineLimit();
  UpdateLimit();
  if (back) {
    SetPlace(unwrappedFromLine_, unwrappedFromChars_);
  } else {
    ScrollQuiet(std::min(top, MaxTop()));
  }
  unwrappedFromLine_ = on ? -1 : top;
  unwrappedFromChars_ = chars;
  unwrappedTop_ = TopLine();
  DrawView();
  if (modeListener_) modeListener_();
}

void TBookView::ToggleWrap() {
  SetWrap(!wrap_);
  BookExtras.Set(Directory(), FileName(), kWrapKey, wrap_ ? "on" : "off");
}

// Resizing rewraps: the row holding the top row's first character comes
// to the top.
void TBookView::ChangeBounds(const TRect& bounds) {
  const std::int32_t top = TopLine();
  const std::int32_t chars = TopOffset();
  // The scroller sets the bar up for lines; wrapped, it is set anew below.
  if (wrap_) ++barQuiet_;
  TScroller::ChangeBounds(bounds);
  if (wrap_) --barQuiet_;
  if (!wrap_) return;
  topRow_ = 0;
  UpdateLimit();
  SetPlace(top, chars);
  DrawView();
}

// The found line's first row comes to the top, or the row of the match
// when the match lies deeper than a page; near the end, the end, whose page
// holds every row after it.
void TBookView::ShowMatchRow(std::int32_t line, int offset, int length) {
  ShapeRows(line);
  const TCellRange cells = CellsOf(shaped_, static_cast<std::size_t>(std::max(offset, 0)),
                                   static_cast<std::size_t>(std::max(length, 0)));
  const int row = RowOfCell(spans_, cells.First);
  const TRowPos end = EndPos();
  const TRowPos at{line, row < Size.Y ? 0 : row};
  SetPos(Before(end, at) ? end : at);
}

void TBookView::DrawWrapped() {
  const int rows = std::max(Size.Y, 0);
  const int width = std::min(std::max(Size.X, 0), TDrawBuffer::kMaxWidth);
  const std::int32_t top = TopLine();
  int row = TopRow();
  const std::uint8_t text = MapColor(1);
  const std::uint8_t found = MapColor(2);
  const std::uint8_t marked = MapColor(3);
  ShownRows.resize(static_cast<std::size_t>(std::max(rows, 1)));
  int r = 0;
  std::int64_t lastLine = top;
  for (int i = 0; r < rows; ++i) {
    const std::int64_t n = std::int64_t{top} + i;
    if (n >= TotalLines()) break;
    lastLine = n;
    // Only the lines that reach the page are read: a page of a long
    // paragraph needs one.
    TShownLine& line = ShownRows[static_cast<std::size_t>(std::min(i, rows - 1))];
    ShapeBookLine(static_cast<std::int32_t>(n), Pager.LineAt(static_cast<std::int32_t>(n)), line);
    WrapRows(line.Text, std::max(width, 1), drawSpans_);
    bool bookmarked = false;
    for (const auto& mark : *BookmarkList)
      if (mark != nullptr && mark->Line == n) bookmarked = true;
    const bool isFound = FoundLine >= 0 && n == FoundLine;
    TCellRange match;
    if (isFound)
      match = CellsOf(line, static_cast<std::size_t>(std::max(MatchPos - 1, 0)),
                      static_cast<std::size_t>(std::max(MatchLen, 0)));
    for (int k = i == 0 ? row : 0; k < static_cast<int>(drawSpans_.size()) && r < rows; ++k, ++r) {
      const TRowSpan span = drawSpans_[static_cast<std::size_t>(k)];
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
