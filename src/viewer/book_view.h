// The book view: the scrolling text in a book window's interior. One book
// line per row from TopLine() on (the scroller's vertical offset), bookmarked
// rows in the bookmark colour, a found text highlighted for one redraw. It
// carries out the reading keys and the book commands, keeps the commands
// that depend on what it shows in step, and remembers its book when it goes.
// View-local coordinates; lines count from 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bookmarks/bookmark_target.h"
#include "formats/book_format.h"
#include "formats/made_book.h"
#include "library/bookmark.h"
#include "platform/text/encoding.h"
#include "platform/views/scroller.h"
#include "viewer/contents.h"
#include "viewer/pager.h"
#include "viewer/position_history.h"
#include "viewer/row_wrap.h"
#include "viewer/shown_line.h"

class TBookView : public TScroller, public TBookmarkTarget {
 public:
  // Opens directory + fileName (or `source`, when given, under those names)
  // through a pager of windowSize bytes. A null list gives the book an empty
  // one of its own. Check Valid(cmValid) before inserting the view.
  TBookView(const TRect& bounds, TScrollBar* vScrollBar, std::string_view fileName,
            std::string_view directory, TBookmarkListPtr bookmarks,
            std::unique_ptr<TBookSource> source = nullptr, int windowSize = TPager::kDefaultWindow);
  // Remembers the book when it was shown (RememberOnClose), then closes it.
  ~TBookView() override;

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  // Wrapped, the scroll bar runs over the book's bytes (0 .. kBarScale, the
  // top row's place between the start and the end's top row): its arrows
  // and the wheel step rows, its page areas pages, a drag jumps there.
  void ScrollDraw() override;
  static constexpr int kBarScale = 1000000;
  static constexpr int kBarPage = 1000;
  // False for cmValid when the book could not be opened or memory was short.
  bool Valid(std::uint16_t command) override;

  // Called by the window once the view is inserted: the view then hands the
  // book with this description to RecentBooks when it is destroyed.
  void RememberOnClose(std::string_view description);
  // The frame indicators that are redrawn with the view (either may be null).
  void SetIndicators(TView* lineIndicator, TView* historyIndicator);

  // Reading keys.
  void StepUp(int step);
  void StepDown(int step);
  void GoTop();
  void GoBottom();

  // Searches from the top line (fromNext: the line after it) to the end of
  // the book; on a match moves it to the top (at most MaxTop) and draws the
  // match highlighted once. No history entry, no SearchFailed change.
  bool Search(std::string_view text, bool fromNext, bool caseSensitive, bool yoAsYe = false);
  // Brings book line `line` to the top (at most MaxTop) and draws it once
  // with the match highlighted: the bytes [offset, offset + length) of the
  // line's own text (in the book's encoding), on whatever cells show them.
  void ShowMatch(std::int32_t line, int offset, int length);
  // The handlers of cmFindText, cmFindAgain, cmGoToLine and cmBack.
  void FindText();
  void FindAgain();
  void GoToLine();
  void Back();
  // The handlers of cmContents, cmFindAll and cmFindBack.
  void ShowContents();
  void FindAll();
  void FindBack();
  // The headings a structured book gives of itself; its text is then not
  // looked through for them.
  void SetOwnHeadings(std::vector<THeading> headings);

  // A structured book (FB2, EPUB) is shown as the UTF-8 text made from it;
  // None for a text book. Its headings, for the contents.
  formats::TFormat Format() const { return format_; }
  const std::vector<formats::THeading>& Headings() const { return headings_; }

  // The encoding the book is shown in: the one its first bytes show until
  // the user picks another (Ctrl-E cycles: the found one, then CP866,
  // CP1251, KOI8-R, UTF-8; not in a structured book, whose text is the
  // program's own UTF-8). The top line stays.
  enc::TEncoding Encoding() const { return encoding_; }
  enc::TEncoding FoundEncoding() const { return Pager.DetectedEncoding(); }
  void SetEncoding(enc::TEncoding encoding);
  void CycleEncoding();
  // How the view turns a book line into cells.
  TLineForm LineForm() const;
  // The cells of book line `line` whose text is `raw`.
  void ShapeBookLine(std::int32_t line, std::string_view raw, TShownLine& out) const;
  // Called when the encoding changed (the window updates its frame).
  void SetModeListener(std::function<void()> listener) { modeListener_ = std::move(listener); }

  // Wrapping: a line longer than the view takes as many rows as it needs.
  // The position is still a book line (TopLine) with the row of it that is
  // on the first screen row (TopRow). Ctrl-W switches it for the book; a
  // CP866 book with CR breaks starts without, every other book with.
  struct TRowPos {
    std::int32_t Line = 0;
    int Row = 0;
  };
  bool Wrapped() const { return wrap_; }
  void SetWrap(bool on);
  void ToggleWrap();
  int TopRow() const { return TopLine() == rowLine_ ? topRow_ : 0; }
  // The rows book line `line` takes at the view's width.
  int RowsOf(std::int32_t line);
  // Wrapped, the position whose page ends with the book's last row.
  TRowPos EndPos();
  // The row of `line` holding its character `chars`, and the characters
  // before row `row`, at the view's width.
  int RowOfChars(std::int32_t line, std::int32_t chars);
  std::int32_t CharsOfRow(std::int32_t line, int row);

  void PushHistory(std::int32_t line, std::int32_t offset = 0) { History.Push(line, offset); }
  std::int32_t PopHistory() { return History.Pop(); }
  // Puts the top at line `line`, with the row that holds its character
  // `offset` on top when wrapping (a place remembered at any width), never
  // past the end. No history entry.
  void ScrollToPlace(std::int32_t line, std::int32_t offset) override;
  // Opens at a remembered top line, with the offset KALIPSON.EXT keeps for
  // it when it is still that line's.
  void OpenAt(std::int32_t line);
  bool HistoryEmpty() const { return History.Empty(); }

  // Enables or disables cmBookmarkList and cmCurrentBookmark by what this
  // view holds and shows. Find next is the idle hook's: it stays enabled
  // while a window is open and simply does nothing after a failed search,
  // so that the two never undo each other on every idle pass.
  void UpdateCommands();

  // TBookmarkTarget.
  TBookmarkList& Bookmarks() override { return *BookmarkList; }
  const TBookmarkList& Bookmarks() const override { return *BookmarkList; }
  std::int32_t TopLine() const override { return Delta.Y; }
  // Wrapped, the characters of the top line before the top row; 0 otherwise.
  std::int32_t TopOffset() const override { return wrap_ ? topChars_ : 0; }
  int PageRows() const override { return PageRowsAtStart; }
  std::int32_t MaxTop() const override;
  std::int64_t LastShownLine() const override;
  TPoint ViewSize() const override { return Size; }
  void ScrollToLine(std::int32_t line) override;
  void Redraw() override { DrawView(); }
  std::string& SearchText() override;

  const std::string& FileName() const { return Pager.FileName(); }
  const std::string& Directory() const { return Pager.Directory(); }
  std::int32_t TotalLines() const { return Pager.TotalLines(); }
  sys::DosCode OpenError() const { return madeError_ != 0 ? madeError_ : Pager.OpenError(); }
  // Why a structured book cannot be shown (kUnreadableBookError), in CP866.
  const std::string& OpenMessage() const { return madeMessage_; }
  int MemError() const { return Pager.MemError(); }

  int PageRowsAtStart = 0;  // the height when the view was made; never changes
  TBookmarkListPtr BookmarkList;
  TPositionHistory History;
  bool SearchFailed = false;
  // Texts (the book's bytes), their cells and colours of the rows being
  // drawn; as many as the view has rows.
  std::vector<std::string> LineCache;
  std::vector<TShownLine> ShownRows;
  std::vector<std::uint8_t> RowColours;
  std::int32_t FoundLine = -1;  // the line whose match the next draw shows; -1 none
  TPager Pager;
  int MatchPos = 0;  // from 1, the first byte of the match in FoundLine's text
  int MatchLen = 0;  // its bytes
  TBookContents Contents;

 private:
  // Moves to line without drawing; then (MoveAndDraw) draws once.
  void ScrollQuiet(std::int32_t line);
  void MoveAndDraw(std::int32_t line);
  void FetchRows();
  void PushFoundHistory(std::int32_t line, std::int32_t offset);

  void ApplyLineLimit();
  // The wrap mode of a book whose user never chose one.
  bool WrapsByDefault() const;
  void UpdateLimit();
  void DrawWrapped();
  void SetPos(TRowPos pos);
  void SetPlace(std::int32_t line, std::int32_t chars);
  // The file offset of the first character of a position's row.
  std::int64_t PosByte(TRowPos pos);
  void UpdateBar();
  void JumpToByte(std::int64_t offset);
  void LoadPlaces();
  void StorePlaces();
  TRowPos TopPos() const { return {TopLine(), TopRow()}; }
  // `pos` moved by `rows` rows (up when negative), within the book.
  TRowPos StepRows(TRowPos pos, std::int64_t rows);
  void NoteLastShown();
  void ShowMatchRow(std::int32_t line, int offset, int length);

  enc::TEncoding encoding_ = enc::TEncoding::Cp866;
  formats::TFormat format_ = formats::TFormat::None;
  std::vector<formats::THeading> headings_;
  sys::DosCode madeError_ = 0;
  std::string madeMessage_;
  std::function<void()> modeListener_;
  bool wrap_ = false;
  int topRow_ = 0;
  std::int32_t topChars_ = 0;  // characters of the top line before the top row
  std::int64_t topByte_ = 0;   // file offset of the top row's first character
  std::int64_t endByte_ = 0;   // the same for EndPos
  int barQuiet_ = 0;           // the view itself is moving the bar
  int barValue_ = 0;           // the value it gave the bar last
  std::int32_t rowLine_ = 0;   // the line topRow_ is a row of; another top line starts at its row 0
  std::int64_t lastShown_ = 0;
  int endWidth_ = -1;  // the width EndPos was found for; -1 none
  int endHeight_ = -1;
  TRowPos end_;
  // Where the wrapped view stood when Ctrl-W stopped wrapping, and the top
  // line the unwrapped view then took (near the end it is an earlier one):
  // wrapped again before a move, the view goes back to that very row.
  std::int32_t unwrappedFromLine_ = -1;
  std::int32_t unwrappedFromChars_ = 0;
  std::int32_t unwrappedTop_ = -1;
  void ShapeRows(std::int32_t line);
  std::vector<TRowSpan> spans_;  // the rows of shaped_
  TShownLine shaped_;            // line shapedLine_ as shown at shapedWidth_
  std::int32_t shapedLine_ = -1;
  int shapedWidth_ = 0;
  enc::TEncoding shapedEncoding_ = enc::TEncoding::Cp866;
  bool shapedWrap_ = false;
  std::vector<TRowSpan> drawSpans_;
  bool remember_ = false;
  // The book's name on disk when it was opened: a neighbour that takes its
  // short name meanwhile does not take its record.
  std::string realName_;
  std::string description_;
  TView* lineIndicator_ = nullptr;
  TView* historyIndicator_ = nullptr;
};
