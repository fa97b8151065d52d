// What the counting pass learns of a whole book in its one sequential read:
// how many lines it has, where some of them start (checkpoints, so that a
// jump anywhere reads only a few windows), where the first lines longer
// than a whole window start and end (so that a window holding the start of
// one skips the rest of it without reading it again), and where lines too
// long to be shown whole continue as pieces (line_pieces.h).
//
// When there are pieces, the book is read through a TPieceSource that puts
// a break before each of them: checkpoints and long lines are offsets of
// that stream, and the pieces count as lines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sys/file.h"

class TBookSource;
class TWorkPoll;

class TLineIndex {
 public:
  static constexpr int kMaxCheckpoints = 4096;
  static constexpr int kMaxLongLines = 1024;

  struct TCheckpoint {  // book line `line` starts at file offset `offset`
    std::int32_t line;
    std::int64_t offset;
  };
  struct TLongLine {  // a line longer than the window: its start, its break (or the end)
    std::int64_t start;
    std::int64_t end;
  };

  // Bytes the tables take, for the memory check before Allocate.
  static constexpr std::int64_t TableBytes() {
    return kMaxCheckpoints * sizeof(TCheckpoint) + kMaxLongLines * sizeof(TLongLine);
  }
  bool Allocate();
  void Release();

  // Reads the whole of `source` through buf (windowSize bytes), decides its
  // line breaks and counts its lines. fileSize is lowered when the source
  // ends early. Gives 0, or the open error: a read failure's code, or
  // kTooManyLinesError past maxLines.
  // A poll is told after each read how far the pass has got; when it says
  // stop, the result is kOpenStopped. Long lines continue as pieces unless
  // keepDosLines is set and the book has CR breaks (a CP866 DOS book keeps
  // its lines as they are).
  sys::DosCode Count(TBookSource& source, char* buf, int windowSize, std::int64_t& fileSize,
                     std::int64_t maxLines, TWorkPoll* poll = nullptr, bool keepDosLines = true);
  // The file offsets where pieces start, rising; empty when no line is cut.
  const std::vector<std::int64_t>& Pieces() const { return pieces_; }

  std::int32_t TotalLines() const { return totalLines_; }
  // The byte that ends a line: CR, or LF in a Unix text (a book with no CR at
  // all and at least one LF).
  char BreakByte() const { return breakByte_; }
  bool UnixText() const { return breakByte_ == 10; }

  // The nearest checkpoint at or before book line `line` ({0, 0} at worst),
  // and the first one after it (null when none).
  TCheckpoint CheckpointAtOrBelow(std::int32_t line) const;
  const TCheckpoint* CheckpointAbove(std::int32_t line) const;
  // The nearest checkpoint at or before file offset `offset`.
  TCheckpoint CheckpointAtOrBeforeOffset(std::int64_t offset) const;
  // The long line starting at file offset `start`, or ending (at its break)
  // at `end`; null when the pass did not note one there.
  const TLongLine* LongLineStartingAt(std::int64_t start) const;
  const TLongLine* LongLineEndingAt(std::int64_t end) const;

 private:
  sys::DosCode CountBy(char brk, TBookSource& source, char* buf, int windowSize, std::int64_t& fileSize,
                       std::int64_t maxLines, bool& sawCR, TWorkPoll* poll, bool cut);
  void AddCheckpoint(std::int32_t line, std::int64_t offset);
  void AddLongLine(std::int64_t start, std::int64_t end);
  int CheckpointAfter(std::int32_t line) const;

  std::int32_t totalLines_ = 0;
  char breakByte_ = 13;
  std::unique_ptr<TCheckpoint[]> checkpoints_;
  int checkpointCount_ = 0;
  std::unique_ptr<TLongLine[]> longLines_;
  int longLineCount_ = 0;
  std::vector<std::int64_t> pieces_;
};
