// The text pager: the line interface over a book of any size. Opening runs
// the counting pass (TLineIndex) and loads the first window; the lines are
// then read through one fixed window of bytes that slides over the file
// (TTextWindow) and repositions from the pass's checkpoints for far jumps.
//
// Line breaks: a CR ends a line; an LF right after a CR belongs to that
// break; a lone LF is an ordinary character; a break at the very end of the
// file opens no further line. A Unix text (no CR at all, at least one LF)
// breaks at each LF instead; the counting pass decides. Book lines count
// from 0; window line i is book line FirstLine() + i. A line's text is its
// first MaxLineBytes() bytes, 255 unless the view asks for more.
//
// Offsets into the file are 64-bit; line numbers are signed 32-bit. A read
// error after opening is recorded (IoError), reported once through
// ReportBookIoError, and the pager shows empty lines from then on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file.h"
#include "platform/text/encoding.h"
#include "viewer/line_index.h"
#include "viewer/pager_errors.h"
#include "viewer/pager_source.h"
#include "viewer/text_window.h"

class TWorkPoll;

class TPager {
 public:
  static constexpr int kDefaultWindow = 65534;
  static constexpr int kMaxLineText = TTextWindow::kMaxLineText;
  // Room for two of the longest window lines, so that every window makes
  // progress when it slides.
  static constexpr int kMinWindow = 2 * (kMaxLineText + 2);

  // windowSize is cut to kMinWindow .. kDefaultWindow. maxLines is the most
  // lines a book may have (tests lower it to reach the refusal).
  explicit TPager(int windowSize = kDefaultWindow, std::int64_t maxLines = INT32_MAX);
  ~TPager();
  TPager(const TPager&) = delete;
  TPager& operator=(const TPager&) = delete;

  // Opens directory + fileName, counts its lines and loads the first window.
  // True when the book can be shown; otherwise OpenError() or MemError() says
  // why, and nothing stays open or allocated.
  // A poll is told how far the counting pass has got; when it says stop,
  // OpenError() is kOpenStopped.
  bool Open(std::string_view fileName, std::string_view directory, int pageRows, TWorkPoll* poll = nullptr);
  // The same over a source of bytes of one's own; the names serve messages.
  bool Open(std::unique_ptr<TBookSource> source, std::string_view fileName, std::string_view directory,
            int pageRows, TWorkPoll* poll = nullptr);
  // Closes the book and frees the window.
  void Release();

  const std::string& FileName() const { return fileName_; }
  const std::string& Directory() const { return directory_; }
  std::int32_t TotalLines() const { return totalLines_; }
  int PageRows() const { return pageRows_; }
  std::int64_t FileSize() const { return fileSize_; }
  std::int32_t FirstLine() const { return window_.FirstLine(); }
  int LineCount() const { return window_.LineCount(); }
  bool AtEnd() const { return window_.AtEnd(); }
  bool AtStart() const { return window_.AtStart(); }
  sys::DosCode OpenError() const { return openError_; }
  // 0 = buffers allocated; 1 = no room for the text; 2 = no room for the tables.
  int MemError() const { return memError_; }
  // 0, or the DOS code of the first seek or read that failed after opening.
  sys::DosCode IoError() const { return window_.IoError(); }
  int WindowSize() const { return window_.WindowSize(); }
  // The encoding the book's first bytes show, and the length of a UTF-8
  // byte-order mark at its start (0 when none), which is not part of the text.
  // A UTF-16 book is read as its UTF-8 text, with a UTF-8 mark.
  enc::TEncoding DetectedEncoding() const { return encoding_; }
  std::size_t ByteOrderMark() const { return bomLength_; }
  // Each LF ends a line (the book has no CR at all and at least one LF).
  bool UnixText() const { return index_.UnixText(); }
  // A line start of the counting pass at or before file offset `offset`.
  TLineIndex::TCheckpoint LineStartAtOrBefore(std::int64_t offset) const {
    return index_.CheckpointAtOrBeforeOffset(offset);
  }
  int MaxLineBytes() const { return window_.MaxLineBytes(); }
  // Keeps up to maxLineBytes of each line from now on (a line in a code of
  // several bytes a character, a whole paragraph to wrap), keeping the
  // window at the line it was at. False when memory is short for that; the
  // old limit then stays.
  bool SetLineLimit(int maxLineBytes);

  // Reads the window at the start of the file.
  void LoadFirstWindow();
  // Moves the window towards the end of the file, keeping at least its last
  // line (a search looks at the kept lines again). Nothing at the end.
  void SlideForward() { window_.SlideForward(); }
  // Moves the window towards the start of the file; FirstLine() drops.
  void SlideBackward() { window_.SlideBackward(); }
  // Slides or repositions the window so that book line `line` is in it.
  // Far targets start from the nearest checkpoint of the counting pass, so a
  // jump costs a few window reads whatever the size of the book.
  void MoveTo(std::int32_t line);

  // Text of window line i (at most MaxLineBytes()); "" past the window.
  std::string GetLine(int i) const { return std::string(window_.LineText(i)); }
  // Whether no line can follow window line i: past the window, or the
  // book's last line in the final window.
  bool EndsText(int i) const { return i < 0 || i >= LineCount() || window_.IsLastLine(i); }
  // A reader of lines one by one notes where the text ended.
  bool EndOfText() const { return endOfText_; }
  void UpdateEndOfText(int i) { endOfText_ = EndsText(i); }
  void ClearEndOfText() { endOfText_ = false; }

  // The texts of PageRows() lines from book line `line` on; rows past the
  // end of the book are empty. `lines` is resized to PageRows().
  void FetchLines(std::int32_t line, std::vector<std::string>& lines);
  // Text of book line n, or "" past the end.
  std::string LineAt(std::int32_t n);
  // The file offset where book line n starts (0 past the book).
  std::int64_t LineStartOffset(std::int32_t n);
  // The book line that holds file offset `offset` (the last one past the end).
  std::int32_t LineAtFileOffset(std::int64_t offset);

  // For fast scanning (search): the window's bytes, and where its lines
  // start. Lines are at most MaxLineBytes() before their break, so a match
  // that holds no break lies inside one line and inside its kept text.
  std::string_view WindowText() const { return window_.Text(); }
  // Window line i's text. Views into the window hold until it moves.
  std::string_view LineText(int i) const { return window_.LineText(i); }
  int LineStart(int i) const { return window_.LineStart(i); }
  // The window line holding byte `pos` of WindowText().
  int LineOfOffset(int pos) const { return window_.LineOfOffset(pos); }
  // The file offset where window line i starts.
  std::int64_t LineFileOffset(int i) const { return window_.LineFileOffset(i); }
  // Up to n bytes of the book from a file offset, read past the window (a
  // search reads long runs at once); fewer only at the end. -1 on an error,
  // which is recorded and reported as any read error.
  std::int64_t ReadRaw(std::int64_t offset, char* into, std::size_t n) {
    return window_.ReadRaw(offset, into, n);
  }
  // Puts the window at book line `line`, known to start at file offset
  // `offset` (where a search found it), without sliding there.
  void LoadWindowAtLine(std::int32_t line, std::int64_t offset);

 private:
  bool Allocate();
  sys::DosCode DetectEncoding();
  // Puts the UTF-8 text of a UTF-16 book in place of its bytes; false for
  // any other book, whose source stays as it was.
  static bool ReadAsUtf16(std::unique_ptr<TBookSource>& source);
  bool InWindow(std::int64_t line) const {
    return line >= FirstLine() && line < std::int64_t{FirstLine()} + LineCount();
  }

  std::int64_t maxLines_;
  std::string fileName_;
  std::string directory_;
  std::int32_t totalLines_ = 0;
  int pageRows_ = 0;
  std::unique_ptr<TBookSource> source_;
  std::int64_t fileSize_ = 0;
  sys::DosCode openError_ = 0;
  int memError_ = 0;
  bool endOfText_ = false;
  enc::TEncoding encoding_ = enc::TEncoding::Cp866;
  std::size_t bomLength_ = 0;
  TLineIndex index_;
  TTextWindow window_;
};
