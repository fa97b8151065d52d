#include "viewer/book_view.h"

#include <algorithm>

#include "bookmarks/bookmark_commands.h"
#include "commands/program_commands.h"
#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/book_title.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/progress_box.h"
#include "platform/screen/keys.h"
#include "platform/sys/names.h"
#include "platform/views/application.h"
#include "platform/views/scroll_bar.h"
#include "util/text.h"
#include "viewer/book_choices.h"
#include "viewer/go_to_line.h"
#include "viewer/line_pieces.h"
#include "viewer/search.h"
#include "viewer/structured_book.h"

namespace {
// Widest line kept: the pager cuts longer ones.
constexpr int kLimitColumns = TPager::kMaxLineText;
// Wrapped, a line shows whole up to the longest a piece can be: every
// line of a book whose long lines go on as pieces, and the first part of a
// longer line of a CP866 DOS book.
constexpr int kWrapChars = kPieceBytes;
}  // namespace

TBookView::TBookView(const TRect& bounds, TScrollBar* vScrollBar, std::string_view fileName,
                     std::string_view directory, TBookmarkListPtr bookmarks,
                     std::unique_ptr<TBookSource> source, int windowSize)
    : TScroller(bounds, nullptr, vScrollBar),
      BookmarkList(bookmarks != nullptr ? std::move(bookmarks) : std::make_shared<TBookmarkList>(10, 10)),
      Pager(windowSize) {
  PageRowsAtStart = std::max(Size.Y, 1);
  bool opened = false;
  {
    // The counting pass of a big book on a slow disk shows its progress and
    // can be stopped; a stopped open shows the book nowhere.
    TProgressBox progress("Открытие"_866, fileName);
    if (source == nullptr) {
      const std::string path = CutText(directory) + CutText(fileName);
      format_ = BookFormatAt(path);
      if (format_ != formats::TFormat::None) {
        TStructuredBook made = ReadStructuredBook(format_, path);
        madeError_ = made.Error;
        madeMessage_ = std::move(made.Message);
        headings_ = std::move(made.Headings);
        source = std::move(made.Source);
      }
    }
    if (madeError_ == 0)
      opened = source != nullptr
                   ? Pager.Open(std::move(source), fileName, directory, PageRowsAtStart, &progress)
                   : Pager.Open(fileName, directory, PageRowsAtStart, &progress);
  }
  History.Clear();
  FoundLine = -1;
  if (opened) {
    realName_ = sys::DiskNameIn(Directory(), FileName());
    SetLimit(kLimitColumns, Pager.TotalLines());
    encoding_ = Pager.DetectedEncoding();
    if (format_ != formats::TFormat::None) {
      encoding_ = enc::TEncoding::Utf8;
      // The remembered lines and bookmarks are lines of this shape of the
      // made text; a version that changes the shape carries them over.
      BookExtras.Set(Directory(), FileName(), kShapeKey, std::to_string(formats::kShapeVersion));
    } else if (auto chosen = BookExtras.Get(Directory(), FileName(), kEncodingKey)) {
      // The encoding a user chose for this book in an earlier run.
      // UTF-16 only for a book read as UTF-16: no other is converted.
      const auto e = enc::EncodingFromName(*chosen);
      if (e && (*e != enc::TEncoding::Utf16 || encoding_ == enc::TEncoding::Utf16)) encoding_ = *e;
    }
    wrap_ = WrapsByDefault();
    if (auto chosen = BookExtras.Get(Directory(), FileName(), kWrapKey)) wrap_ = *chosen == "on";
    ApplyLineLimit();
    UpdateLimit();
    LoadPlaces();
  }
}

// The lines of a DOS book were cut for a screen that does not wrap; those
// of any other book were written for one that does.
bool TBookView::WrapsByDefault() const { return encoding_ != enc::TEncoding::Cp866 || Pager.UnixText(); }

TLineForm TBookView::LineForm() const {
  TLineForm form;
  form.Encoding = encoding_;
  // Tabs keep their glyph only in a CP866 book with CR breaks.
  form.ExpandTabs = Pager.UnixText() || encoding_ != enc::TEncoding::Cp866;
  form.MaxChars = wrap_ ? kWrapChars : kLimitColumns;
  return form;
}

// A character may take up to four bytes in UTF-8, and the byte-order mark
// three more: the pager keeps enough bytes of each line for the characters
// shown. Wrapped, that is a whole piece, which holds no more bytes than
// that in any encoding.
void TBookView::ApplyLineLimit() {
  const int perChar = enc::IsUtf8Bytes(encoding_) ? 4 : 1;
  const int bytes = wrap_ ? kWrapChars : kLimitColumns * perChar;
  Pager.SetLineLimit(bytes + static_cast<int>(Pager.ByteOrderMark()));
}

void TBookView::ShapeBookLine(std::int32_t line, std::string_view raw, TShownLine& out) const {
  const std::size_t bom = line == 0 && enc::IsUtf8Bytes(encoding_) ? Pager.ByteOrderMark() : 0;
  ShapeLine(raw, LineForm(), out, bom);
}

void TBookView::SetEncoding(enc::TEncoding encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  unwrappedFromLine_ = -1;  // a row of the text as it was shown before
  ApplyLineLimit();
  UpdateLimit();
  DrawView();
  if (modeListener_) modeListener_();
}

void TBookView::CycleEncoding() {
  using enc::TEncoding;
  if (format_ != formats::TFormat::None) return;
  const TEncoding found = FoundEncoding();
  std::vector<TEncoding> order{found};
  for (TEncoding e : {TEncoding::Cp866, TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8})
    if (e != found) order.push_back(e);
  const auto at = std::find(order.begin(), order.end(), encoding_);
  const std::size_t next =
      at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin() + 1) % order.size();
  SetEncoding(order[next]);
  BookExtras.Set(Directory(), FileName(), kEncodingKey, enc::EncodingName(encoding_));
  // Until the user chooses a wrap mode, it follows the encoding: a DOS book
  // taken for another code page and set back to CP866 stops wrapping.
  if (!BookExtras.Get(Directory(), FileName(), kWrapKey)) SetWrap(WrapsByDefault());
}

TBookView::~TBookView() {
  // Only a view that was shown remembers its book; an invalid one just lets
  // its file go.
  if (remember_) {
    StorePlaces();
    RememberBook(FileName(), Directory(), description_, TopLine(), BookmarkList, realName_);
  }
  Pager.Release();
}

void TBookView::RememberOnClose(std::string_view description) {
  remember_ = true;
  description_ = description;
}

void TBookView::SetIndicators(TView* lineIndicator, TView* historyIndicator) {
  lineIndicator_ = lineIndicator;
  historyIndicator_ = historyIndicator;
}

const TPalette* TBookView::GetPalette() const {
  // Text, found text, bookmarked rows: the window's entries 6, 7 and 8.
  static const TPalette palette{6, 7, 8};
  return &palette;
}

bool TBookView::Valid(std::uint16_t command) {
  if (command == cmValid) return TScroller::Valid(command) && OpenError() == 0 && MemError() == 0;
  return TScroller::Valid(command);
}

std::int32_t TBookView::MaxTop() const {
  // Wrapped, any line may be asked for: the view stops at its end, where
  // the last lines are on the page.
  if (wrap_) return std::max(TotalLines() - 1, 0);
  if (VScrollBar != nullptr) return VScrollBar->Max;
  return std::max(0, TotalLines() - Size.Y);
}

std::string& TBookView::SearchText() { return SearchData.Text; }

void TBookView::FetchRows() {
  const int rows = std::max(Size.Y, 0);
  const std::int32_t top = TopLine();
  Pager.FetchLines(top, LineCache);
  // A view grown taller than it was made (a larger terminal) shows all its
  // rows; the pager serves PageRows of them in one go, the rest one by one.
  const int fetched = static_cast<int>(LineCache.size());
  LineCache.resize(static_cast<std::size_t>(rows));
  for (int r = fetched; r < rows; ++r) LineCache[static_cast<std::size_t>(r)] = Pager.LineAt(top + r);
}

void TBookView::Draw() {
  if (wrap_) {
    DrawWrapped();
    return;
  }
  const int rows = std::max(Size.Y, 0);
  const int width = std::min(std::max(Size.X, 0), TDrawBuffer::kMaxWidth);
  const std::int32_t top = TopLine();
  FetchRows();
  RowColours.assign(static_cast<std::size_t>(rows), 1);
  for (const auto& mark : *BookmarkList) {
    if (mark == nullptr) continue;
    const std::int64_t r = std::int64_t{mark->Line} - top;
    if (r >= 0 && r < rows) RowColours[static_cast<std::size_t>(r)] = 3;
  }
  const std::uint8_t text = MapColor(1);
  const std::uint8_t found = MapColor(2);
  ShownRows.resize(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t colour = MapColor(RowColours[static_cast<std::size_t>(r)]);
    TShownLine& line = ShownRows[static_cast<std::size_t>(r)];
    ShapeBookLine(top + r, LineCache[static_cast<std::size_t>(r)], line);
    const std::string_view shown = std::string_view(line.Text).substr(0, static_cast<std::size_t>(width));
    TDrawBuffer b;
    b.MoveChar(0, ' ', colour, width);
    if (FoundLine >= 0 && std::int64_t{top} + r == FoundLine) {
      // The found row's text loses the bookmark colour; its blanks keep it.
      b.MoveStr(0, shown, text);
      const TCellRange cells = CellsOf(line, static_cast<std::size_t>(std::max(MatchPos - 1, 0)),
                                       static_cast<std::size_t>(std::max(MatchLen, 0)));
      const int to = std::min(cells.End, static_cast<int>(shown.size()));
      for (int x = cells.First; x < to; ++x) b.PutAttribute(x, found);
    } else {
      b.MoveStr(0, shown, colour);
    }
    WriteLine(0, r, width, 1, b);
  }
  if (lineIndicator_ != nullptr) lineIndicator_->DrawView();
  if (historyIndicator_ != nullptr) historyIndicator_->DrawView();
}

void TBookView::ScrollQuiet(std::int32_t line) {
  if (wrap_) {
    // A line's first row on top, or the end when that would show less.
    const TRowPos end = EndPos();
    SetPos(line > end.Line ? end : TRowPos{line, 0});
    return;
  }
  ++DrawLock;
  ScrollTo(0, line);
  --DrawLock;
}

void TBookView::MoveAndDraw(std::int32_t line) {
  ScrollQuiet(line);
  DrawFlag = false;
  DrawView();
}

void TBookView::ScrollToLine(std::int32_t line) { MoveAndDraw(line); }

void TBookView::StepUp(int step) {
  if (wrap_) {
    SetPos(StepRows(TopPos(), -std::int64_t{step}));
    return;
  }
  const std::int64_t line = std::int64_t{TopLine()} - step;
  ScrollQuiet(line < 0 ? 0 : static_cast<std::int32_t>(line));
}

void TBookView::StepDown(int step) {
  if (wrap_) {
    SetPos(StepRows(TopPos(), step));
    return;
  }
  const std::int64_t line = std::int64_t{TopLine()} + step;
  ScrollQuiet(line < MaxTop() ? static_cast<std::int32_t>(line) : MaxTop());
}

void TBookView::GoTop() {
  if (TopLine() == 0 && TopRow() == 0) return;
  PushHistory(TopLine(), TopOffset());
  ScrollQuiet(0);
}

void TBookView::GoBottom() {
  if (wrap_) {
    const TRowPos end = EndPos();
    if (TopLine() == end.Line && TopRow() == end.Row) return;
    PushHistory(TopLine(), TopOffset());
    SetPos(end);
    return;
  }
  if (TopLine() == MaxTop()) return;
  PushHistory(TopLine());
  ScrollQuiet(MaxTop());
}

bool TBookView::Search(std::string_view text, bool fromNext, bool caseSensitive, bool yoAsYe) {
  const std::int64_t from = std::int64_t{TopLine()} + (fromNext ? 1 : 0);
  TSearchHit hit;
  bool found = false;
  if (from < TotalLines()) {
    // A stopped search is one without a match. The box goes before the
    // view is drawn with the match.
    TProgressBox progress("Поиск"_866, FileName());
    found = ::FindText(Pager, static_cast<std::int32_t>(from), text, caseSensitive, hit, &progress,
                       {encoding_, LineForm().MaxChars}, yoAsYe);
  }
  if (found) {
    ShowMatch(hit.Line, hit.Pos - 1, hit.Len);
  } else {
    DrawFlag = false;
    DrawView();
  }
  return found;
}

void TBookView::ShowMatch(std::int32_t line, int offset, int length) {
  FoundLine = line;
  MatchPos = offset + 1;
  MatchLen = length;
  if (wrap_) {
    ShowMatchRow(line, offset, length);
  } else {
    ScrollQuiet(std::min(line, MaxTop()));
  }
  DrawFlag = false;
  DrawView();
  FoundLine = -1;
}

void TBookView::FindText() {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return;
  TDataRecord record = SearchData.Record();
  if (app->ExecuteDialog(MakeSearchDialog(Size), &record) != cmOK) return;
  KeepSearchChoices();
  const std::int32_t top = TopLine();
  const std::int32_t offset = TopOffset();
  const bool found = Search(SearchData.Text, false, SearchData.MatchCase(), SearchData.Yo());
  SearchFailed = !found;
  if (found) PushFoundHistory(top, offset);
}

void TBookView::FindAgain() {
  if (SearchFailed || SearchData.Text.empty()) return;
  const std::int32_t top = TopLine();
  const std::int32_t offset = TopOffset();
  const bool found = Search(SearchData.Text, true, SearchData.MatchCase(), SearchData.Yo());
  SearchFailed = !found;
  if (found) PushFoundHistory(top, offset);
}

// The search has drawn the view before the old line is stored, so the
// indicator is drawn once more; the whole view is not, which would wipe the
// highlighted match.
void TBookView::PushFoundHistory(std::int32_t line, std::int32_t offset) {
  PushHistory(line, offset);
  if (historyIndicator_ != nullptr) historyIndicator_->DrawView();
}

void TBookView::GoToLine() {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return;
  std::string number = LongToText(TopLine());
  TDataRecord record{&number};
  if (app->ExecuteDialog(MakeGoToLineDialog(Size, MaxTop()), &record) == cmOK) {
    std::int32_t n = 0;
    // A text that is no number counts as Cancel.
    if (TextToLong(number, n)) {
      n = std::clamp(n, 0, MaxTop());
      if (n == TopLine() && TopOffset() == 0) return;
      PushHistory(TopLine(), TopOffset());
      ScrollQuiet(n);
    }
  }
  DrawFlag = false;
  DrawView();
}

void TBookView::Back() {
  if (HistoryEmpty()) return;
  const TPositionHistory::TPlace place = History.PopPlace();
  ScrollToPlace(place.Line, place.Offset);
}

void TBookView::UpdateCommands() {
  // Only the view the user works in speaks for the commands: the views of
  // the windows behind it see the same broadcasts.
  if (!GetState(sfFocused)) return;
  if (BookmarkList->Empty()) {
    DisableCommand(cmBookmarkList);
  } else {
    EnableCommand(cmBookmarkList);
  }
  if (CurrentBookmark(*this) != nullptr) {
    EnableCommand(cmCurrentBookmark);
  } else {
    DisableCommand(cmCurrentBookmark);
  }
}

void TBookView::SetState(std::uint16_t state, bool enable) {
  TScroller::SetState(state, enable);
  if ((state & sfFocused) && enable) UpdateCommands();
}

void TBookView::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  switch (event.What) {
    case evKeyDown: {
      const int arrow = VScrollBar != nullptr && !wrap_ ? VScrollBar->ArStep : 1;
      // Wrapped, the bar's steps are bytes: a page is the view's rows.
      const int page = VScrollBar != nullptr && !wrap_ ? VScrollBar->PgStep : std::max(1, Size.Y - 1);
      switch (event.KeyDown.KeyCode) {
        case kbUp:
          StepUp(arrow);
          break;
        case kbDown:
          StepDown(arrow);
          break;
        case kbPgUp:
          StepUp(page);
          break;
        case kbPgDn:
          StepDown(page);
          break;
        // Space pages as in a pager; Shift-Space back, where the terminal
        // tells it from Space.
        case kbSpace:
          if ((event.ShiftState & kbShift) != 0)
            StepUp(page);
          else
            StepDown(page);
          break;
        case kbHome:
          GoTop();
          break;
        case kbEnd:
          GoBottom();
          break;
        case kbCtrlE:
          ClearEvent(event);
          CycleEncoding();
          UpdateCommands();
          return;
        case kbCtrlW:
          ClearEvent(event);
          ToggleWrap();
          UpdateCommands();
          return;
        default:
          return;  // not a reading key: left for others, commands untouched
      }
      ClearEvent(event);
      DrawFlag = false;
      DrawView();
      break;
    }
    case evCommand:
      switch (event.Message.Command) {
        case cmNewBookmark:
          ClearEvent(event);
          NewBookmark(*this);
          break;
        case cmBookmarkList:
          ClearEvent(event);
          ShowBookmarkList(*this);
          break;
        case cmCurrentBookmark:
          ClearEvent(event);
          ShowCurrentBookmark(*this);
          break;
        case cmFindText:
          ClearEvent(event);
          FindText();
          break;
        case cmFindAgain:
          ClearEvent(event);
          FindAgain();
          break;
        case cmBack:
          ClearEvent(event);
          Back();
          break;
        case cmCycleEncoding:
          ClearEvent(event);
          CycleEncoding();
          UpdateCommands();
          break;
        case cmToggleWrap:
          ClearEvent(event);
          ToggleWrap();
          UpdateCommands();
          break;
        case cmGoToLine:
          ClearEvent(event);
          GoToLine();
          break;
        case cmContents:
          ClearEvent(event);
          ShowContents();
          break;
        case cmFindAll:
          ClearEvent(event);
          FindAll();
          break;
        case cmFindBack:
          ClearEvent(event);
          FindBack();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  UpdateCommands();
}
