// The text pager: a book of any size read through one fixed window of bytes
// that slides over the file, with the line starts of the window indexed.
//
// Line breaks: a CR ends a line; an LF right after a CR belongs to that
// break; a lone LF is an ordinary character; a break at the very end of the
// file opens no further line. Book lines count from 0; window line i is book
// line FirstLine() + i. A line's text is at most 255 bytes: the rest of a
// longer line is never shown, so the window keeps only its first 255 bytes
// and skips the remainder on disk (a "gap"). That keeps every window line at
// most 257 bytes (text, CR, LF), so a window always holds many lines, even of
// a book whose lines are longer than the window itself.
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

#include "platform/sys/cp866.h"
#include "platform/sys/file.h"
#include "viewer/pager_source.h"

// Open error of a book with more lines than a line number can count; it is
// none of the DOS codes. The window shows kTooManyLinesText with the name.
inline constexpr sys::DosCode kTooManyLinesError = 1000;
inline constexpr std::string_view kTooManyLinesText = "Слишком много строк в файле %s"_866;
// Open error when the size of an opened file cannot be told (DOS read fault).
inline constexpr sys::DosCode kSizeQueryError = 30;
// Read error of a book that became shorter than its counted lines while it
// was open (the same DOS read fault).
inline constexpr sys::DosCode kShortReadError = 30;

class TPager {
 public:
  static constexpr int kDefaultWindow = 65534;
  static constexpr int kMaxLineText = 255;
  // Room for two of the longest window lines, so that every window makes
  // progress when it slides.
  static constexpr int kMinWindow = 2 * (kMaxLineText + 2);
  static constexpr int kMaxCheckpoints = 4096;
  static constexpr int kMaxLongLines = 1024;

  // windowSize is cut to kMinWindow .. kDefaultWindow. maxLines is the most
  // lines a book may have (tests lower it to reach the refusal).
  explicit TPager(int windowSize = kDefaultWindow, std::int64_t maxLines = INT32_MAX);
  ~TPager();
  TPager(const TPager&) = delete;
  TPager& operator=(const TPager&) = delete;

  // Opens directory + fileName, counts its lines and loads the first window.
  // True when the book can be shown; otherwise OpenError() or MemError() says
  // why, and nothing stays open or allocated.
  bool Open(std::string_view fileName, std::string_view directory, int pageRows);
  // The same over a source of bytes of one's own; the names serve messages.
  bool Open(std::unique_ptr<TBookSource> source, std::string_view fileName, std::string_view directory,
            int pageRows);
  // Closes the book and frees the window.
  void Release();

  const std::string& FileName() const { return fileName_; }
  const std::string& Directory() const { return directory_; }
  std::int32_t TotalLines() const { return totalLines_; }
  int PageRows() const { return pageRows_; }
  std::int64_t FileSize() const { return fileSize_; }
  std::int32_t FirstLine() const { return firstLine_; }
  int LineCount() const { return lineCount_; }
  bool AtEnd() const { return atEnd_; }
  bool AtStart() const { return atStart_; }
  sys::DosCode OpenError() const { return openError_; }
  // 0 = buffers allocated; 1 = no room for the text; 2 = no room for the tables.
  int MemError() const { return memError_; }
  // 0, or the DOS code of the first seek or read that failed after opening.
  sys::DosCode IoError() const { return ioError_; }
  bool EndOfText() const { return endOfText_; }
  int WindowSize() const { return windowSize_; }

  // Reads the window at the start of the file.
  void LoadFirstWindow();
  // Moves the window towards the end of the file, keeping at least its last
  // line (a search looks at the kept lines again). Nothing at the end.
  void SlideForward();
  // Moves the window towards the start of the file; FirstLine() drops.
  void SlideBackward();
  // Slides or repositions the window so that book line `line` is in it.
  // Far targets start from the nearest checkpoint of the counting pass, so a
  // jump costs a few window reads whatever the size of the book.
  void MoveTo(std::int32_t line);

  // Text of window line i (at most 255 bytes); sets EndOfText when no line
  // can follow, and gives "" once it is set or past the window.
  std::string GetLine(int i);
  // The texts of PageRows() lines from book line `line` on; rows past the
  // end of the book are empty. `lines` is resized to PageRows().
  void FetchLines(std::int32_t line, std::vector<std::string>& lines);
  // Text of book line n, or "" past the end.
  std::string LineAt(std::int32_t n);

  // For fast scanning (search): the window's bytes, and where its lines
  // start. Lines are at most 255 bytes before their CR, so a match that holds
  // no CR lies inside one line and inside its shown text.
  std::string_view WindowText() const { return {textBuf_.get(), static_cast<std::size_t>(bufBytes_)}; }
  // Window line i's text without the EndOfText bookkeeping. Views into the
  // window hold until it moves.
  std::string_view LineText(int i) const;
  int LineStart(int i) const { return lineStarts_[i]; }
  // The window line holding byte `pos` of WindowText().
  int LineOfOffset(int pos) const;

 private:
  struct TGap {  // file bytes skipped just before buffer position `pos`
    int pos;
    std::int64_t skipped;
  };
  struct TCheckpoint {  // book line `line` starts at file offset `offset`
    std::int32_t line;
    std::int64_t offset;
  };
  struct TLongLine {  // a line longer than the window: its start, its CR (or the end)
    std::int64_t start;
    std::int64_t end;
  };

  bool Allocate();
  bool CountLines();
  void AddCheckpoint(std::int32_t line, std::int64_t offset);
  int CheckpointAfter(std::int32_t line) const;
  TCheckpoint CheckpointAtOrBelow(std::int32_t line) const;
  const TCheckpoint* CheckpointAbove(std::int32_t line) const;

  void LoadWindowAt(std::int64_t offset, std::int32_t line);
  void Fill();
  void CompactLine(int& lineStart, int& end);
  int CompactComplete(int from, int to);
  void TrimToLastBreak();
  void IndexLines();
  int ForwardKeepIndex() const;
  void LongLineBefore(std::int64_t lineEndOffset);
  std::int64_t FileOffsetOf(int pos) const;
  void AddGap(int pos, std::int64_t skipped);
  void AddLongLine(std::int64_t start, std::int64_t end);
  const TLongLine* LongLineAt(std::int64_t start) const;
  bool ReadAt(std::int64_t offset, char* into, int n);
  void Fail(sys::DosCode code);
  void EmptyWindow();

  int windowSize_;
  std::int64_t maxLines_;
  std::string fileName_;
  std::string directory_;
  std::int32_t totalLines_ = 0;
  int pageRows_ = 0;
  std::unique_ptr<TBookSource> source_;
  std::unique_ptr<std::uint16_t[]> lineStarts_;
  int lineCount_ = 0;
  std::int32_t firstLine_ = 0;
  std::unique_ptr<char[]> textBuf_;
  std::int64_t bufStart_ = 0;  // file offset of textBuf_[0]
  std::int64_t readEnd_ = 0;   // file offset just past the window's data
  int bufBytes_ = 0;
  std::int64_t fileSize_ = 0;
  bool atEnd_ = false;
  bool atStart_ = false;
  sys::DosCode openError_ = 0;
  int memError_ = 0;
  sys::DosCode ioError_ = 0;
  bool endOfText_ = false;
  bool opened_ = false;  // Open has succeeded: later read errors are reported
  std::unique_ptr<TGap[]> gaps_;
  int gapCount_ = 0;
  int gapCapacity_ = 0;
  std::unique_ptr<TCheckpoint[]> checkpoints_;
  int checkpointCount_ = 0;
  std::unique_ptr<TLongLine[]> longLines_;
  int longLineCount_ = 0;
};
