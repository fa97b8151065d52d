// The sliding window: one fixed buffer of a book's bytes that slides over
// the file, with the starts of the lines it holds indexed. Window line i is
// book line FirstLine() + i.
//
// A line's text is at most MaxLineBytes() bytes (255 unless a view needs
// more): the rest of a longer line is never shown, so the window keeps only
// its first bytes and skips the remainder on disk (a "gap"). That keeps
// every window line at most that and two bytes more (CR, LF), so a window
// always holds at least two lines, even of a book whose lines are longer
// than the window itself. The break byte is the counting pass's: CR, or LF
// in a Unix text.
//
// A seek or read that fails is recorded (IoError) and empties the window;
// once a report name is set, it is also reported once through
// ReportBookIoError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sys/file.h"

class TBookSource;
class TLineIndex;

class TTextWindow {
 public:
  static constexpr int kMaxLineText = 255;

  explicit TTextWindow(int windowSize) : windowSize_(windowSize) {}

  // The smallest window that holds two lines of maxLineBytes.
  static constexpr int MinWindowFor(int maxLineBytes) { return 2 * (maxLineBytes + 2); }

  int WindowSize() const { return windowSize_; }
  int MaxLineBytes() const { return maxLine_; }
  // Keeps up to maxLineBytes of every line from the next load on, growing
  // the window when two such lines would not fit. False (the old limit
  // kept) when memory is short for the larger window.
  bool SetLineLimit(int maxLineBytes);
  // The buffer, which the counting pass borrows before the window is used.
  bool AllocateText();
  char* Buffer() { return textBuf_.get(); }
  // Bytes the line and gap tables take, for the memory check before them.
  std::int64_t TableBytes() const;
  bool AllocateTables();
  void Release();

  // The book the window reads: the bytes, what the counting pass learnt of
  // them, their size and the height of the view (forward slides keep that
  // many lines and two more).
  void Attach(TBookSource* source, const TLineIndex* index, std::int64_t fileSize, int pageRows);
  // From now on a failure is reported under this path.
  void ReportFailuresAs(std::string path) {
    reportPath_ = std::move(path);
    report_ = true;
  }

  // A window whose line 0 is book line `line`, starting at file offset `offset`.
  void LoadAt(std::int64_t offset, std::int32_t line);
  // Moves the window towards the end of the file, keeping at least its last
  // line (a search looks at the kept lines again). Nothing at the end.
  void SlideForward();
  // Moves the window towards the start of the file; FirstLine() drops.
  void SlideBackward();
  // The window line at which a forward slide would cut.
  int ForwardKeepIndex() const;

  std::int32_t FirstLine() const { return firstLine_; }
  int LineCount() const { return lineCount_; }
  bool AtEnd() const { return atEnd_; }
  bool AtStart() const { return atStart_; }
  bool Loaded() const { return textBuf_ != nullptr; }
  std::int64_t BufStart() const { return bufStart_; }
  std::int64_t ReadEnd() const { return readEnd_; }
  sys::DosCode IoError() const { return ioError_; }
  // Forgets a recorded failure (an open that failed starts again clean).
  void ClearIoError() { ioError_ = 0; }

  std::string_view Text() const { return {textBuf_.get(), static_cast<std::size_t>(bufBytes_)}; }
  // Window line i's shown text; "" past the window. Views into the window
  // hold until it moves.
  std::string_view LineText(int i) const;
  int LineStart(int i) const { return static_cast<int>(lineStarts_[i]); }
  // The window line holding byte `pos` of Text().
  int LineOfOffset(int pos) const;
  // True when window line i is the last line of the book.
  bool IsLastLine(int i) const;
  // The file offset where window line i starts.
  std::int64_t LineFileOffset(int i) const { return FileOffsetOf(lineStarts_[i]); }
  // Up to n bytes from a file offset, past the window; -1 on an error, which
  // is recorded as the window's failure.
  std::int64_t ReadRaw(std::int64_t offset, char* into, std::size_t n);

 private:
  struct TGap {  // file bytes skipped just before buffer position `pos`
    int pos;
    std::int64_t skipped;
  };

  void Fill();
  void CompactLine(int& lineStart, int& end);
  int CompactComplete(int from, int to);
  void TrimToLastBreak();
  void IndexLines();
  void LongLineBefore(std::int64_t lineEndOffset);
  std::int64_t FileOffsetOf(int pos) const;
  void AddGap(int pos, std::int64_t skipped);
  bool ReadAt(std::int64_t offset, char* into, int n);
  void Fail(sys::DosCode code);
  void Empty();

  int windowSize_;
  int maxLine_ = kMaxLineText;
  char brk_ = 13;
  TBookSource* source_ = nullptr;
  const TLineIndex* index_ = nullptr;
  std::int64_t fileSize_ = 0;
  int pageRows_ = 1;
  std::string reportPath_;
  bool report_ = false;
  std::unique_ptr<char[]> textBuf_;
  std::unique_ptr<std::int32_t[]> lineStarts_;
  int lineCount_ = 0;
  std::int32_t firstLine_ = 0;
  std::int64_t bufStart_ = 0;  // file offset of textBuf_[0]
  std::int64_t readEnd_ = 0;   // file offset just past the window's data
  int bufBytes_ = 0;
  bool atEnd_ = false;
  bool atStart_ = false;
  sys::DosCode ioError_ = 0;
  std::unique_ptr<TGap[]> gaps_;
  int gapCount_ = 0;
  int gapCapacity_ = 0;
};
