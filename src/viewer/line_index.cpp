#include "viewer/line_index.h"

#include <algorithm>
#include <new>

#include "platform/views/work_poll.h"
#include "viewer/line_breaks.h"
#include "viewer/line_pieces.h"
#include "viewer/pager_errors.h"
#include "viewer/pager_source.h"

bool TLineIndex::Allocate() {
  checkpoints_.reset(new (std::nothrow) TCheckpoint[kMaxCheckpoints]);
  longLines_.reset(new (std::nothrow) TLongLine[kMaxLongLines]);
  checkpointCount_ = longLineCount_ = 0;
  return checkpoints_ && longLines_;
}

void TLineIndex::Release() {
  checkpoints_.reset();
  longLines_.reset();
  checkpointCount_ = longLineCount_ = 0;
  totalLines_ = 0;
  pieces_.clear();
  pieces_.shrink_to_fit();
}

// The pass starts on the Unix rule (LF breaks) and goes back to the start
// on the DOS rule as soon as it meets a CR: a DOS book shows one within its
// first line, so it pays nothing, and a Unix text is read once.
sys::DosCode TLineIndex::Count(TBookSource& source, char* buf, int windowSize, std::int64_t& fileSize,
                               std::int64_t maxLines, TWorkPoll* poll, bool keepDosLines) {
  const std::int64_t size = fileSize;
  bool sawCR = false;
  sys::DosCode e = CountBy(kLF, source, buf, windowSize, fileSize, maxLines, sawCR, poll, true);
  if (e == 0 && sawCR) {
    fileSize = size;
    e = CountBy(kCR, source, buf, windowSize, fileSize, maxLines, sawCR, poll, !keepDosLines);
  }
  return e;
}

// Every line but the last ends with a break, and a break at the very end
// opens no line, so the count is 1 + the breaks, less one when the file ends
// in one. Checkpoints are at most kMaxCheckpoints, spaced at least a window
// apart and twice as far each time the table fills. On the LF rule the pass
// stops at the first CR and sets sawCR; a book without any break is then
// left on the DOS rule, which counts it the same.
sys::DosCode TLineIndex::CountBy(char brk, TBookSource& source, char* buf, int windowSize,
                                 std::int64_t& fileSize, std::int64_t maxLines, bool& sawCR, TWorkPoll* poll,
                                 bool cut) {
  auto readError = [&source] { return source.LastError() != 0 ? source.LastError() : kSizeQueryError; };
  const bool dos = brk == kCR;
  std::int64_t breaks = 0;
  std::int64_t offset = 0;
  std::int64_t spacing = windowSize;
  std::int64_t next = spacing;
  char last = 0;
  char beforeLast = 0;
  std::int64_t lineStart = 0;  // where the line (or piece) open at the end of the last read starts
  checkpointCount_ = 0;
  longLineCount_ = 0;
  totalLines_ = 0;
  pieces_.clear();
  sawCR = false;
  breakByte_ = brk;
  TPieceCutter cutter;
  cutter.StartLine(0);
  // Offsets of the stream the window reads: a piece's break before it.
  auto shown = [this](std::int64_t at) { return at + static_cast<std::int64_t>(pieces_.size()); };
  // Book line `breaks` starts at offset `at` of that stream.
  auto checkpoint = [&](std::int64_t at) {
    if (checkpointCount_ == kMaxCheckpoints) {
      for (int i = 0; i < kMaxCheckpoints / 2; ++i) checkpoints_[i] = checkpoints_[2 * i];
      checkpointCount_ = kMaxCheckpoints / 2;
      spacing *= 2;
    }
    AddCheckpoint(static_cast<std::int32_t>(breaks), at);
  };
  // Bytes [from, to) of the read are the open line's: its new pieces are
  // lines, each starting where the one before it ends.
  auto feed = [&](const char* from, const char* to) {
    if (!cut || to <= from) return;
    const std::size_t before = pieces_.size();
    cutter.Feed(from, offset + (from - buf), static_cast<std::size_t>(to - from), pieces_);
    for (std::size_t j = before; j < pieces_.size(); ++j) {
      const std::int64_t start = pieces_[j];
      const auto k = static_cast<std::int64_t>(j);
      if (start - lineStart > windowSize && longLineCount_ < kMaxLongLines)
        longLines_[longLineCount_++] = TLongLine{lineStart + k, start + k};
      lineStart = start;
      ++breaks;
      if (start >= next && breaks <= maxLines) {
        checkpoint(start + k + 1);
        next = start + spacing;
      }
    }
  };
  AddCheckpoint(0, 0);
  if (source.Seek(0) != 0) return readError();
  while (offset < fileSize) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(windowSize, fileSize - offset));
    const std::int64_t n = source.Read(buf, want);
    if (n < 0) return readError();
    if (poll != nullptr && !poll->Continue(offset + n, fileSize)) return kOpenStopped;
    if (n == 0) {
      fileSize = offset;  // shorter than its size said: the book ends here
      break;
    }
    const char* end = buf + n;
    if (!dos && FindCR(buf, end) != nullptr) {
      sawCR = true;  // a DOS book after all
      return 0;
    }
    if (dos && last == kCR && buf[0] == kLF && lineStart == offset) {
      ++lineStart;  // the LF of the last read's CR
      cutter.StartLine(lineStart);
    }
    const char* first = FindByte(buf, end, brk);
    feed(buf + std::max<std::int64_t>(lineStart - offset, 0), first != nullptr ? first : end);
    const char* counted = buf;
    while (next < offset + n && breaks <= maxLines) {
      const char* cr = FindByte(buf + std::max<std::int64_t>(next - offset, 0), end, brk);
      // Its LF may be in the next read; a later break serves as well.
      if (cr == nullptr || cr + 1 == end) break;
      breaks += CountBreaks(counted, static_cast<std::size_t>(cr + 1 - counted), brk);
      counted = cr + 1;
      const std::int64_t start = offset + (cr + 1 - buf) + (dos && cr[1] == kLF ? 1 : 0);
      if (start >= fileSize || breaks > maxLines) break;
      checkpoint(shown(start));
      next = start + spacing;
    }
    breaks += CountBreaks(counted, static_cast<std::size_t>(end - counted), brk);
    if (breaks > maxLines) {
      if (dos) return kTooManyLinesError;
      // On the Unix rule the count holds only when no CR follows: a CR
      // anywhere makes the book a DOS one, counted on its own rule.
      for (std::int64_t at = offset + n, m = 0; at < fileSize; at += m) {
        m = source.Read(buf, static_cast<std::size_t>(std::min<std::int64_t>(windowSize, fileSize - at)));
        if (m < 0) return readError();
        if (poll != nullptr && !poll->Continue(at + m, fileSize)) return kOpenStopped;
        if (m == 0) break;
        if (FindCR(buf, buf + m) != nullptr) {
          sawCR = true;
          return 0;
        }
      }
      return kTooManyLinesError;
    }
    if (first != nullptr) {
      const std::int64_t lineEnd = offset + (first - buf);
      if (lineEnd - lineStart > windowSize) AddLongLine(shown(lineStart), shown(lineEnd));
      const char* lastBreak = end - 1;
      while (*lastBreak != brk) --lastBreak;
      lineStart = offset + (lastBreak + 1 - buf);
      if (dos && lastBreak + 1 < end && lastBreak[1] == kLF) ++lineStart;
      cutter.StartLine(lineStart);
      feed(buf + std::min<std::int64_t>(lineStart - offset, n), end);
    }
    beforeLast = n >= 2 ? end[-2] : last;
    last = end[-1];
    offset += n;
  }
  if (breaks == 0) breakByte_ = kCR;
  if (fileSize - lineStart > windowSize) AddLongLine(shown(lineStart), shown(fileSize));
  const bool endsInBreak = dos ? last == kCR || (last == kLF && beforeLast == kCR) : last == kLF;
  const std::int64_t total = 1 + breaks - (endsInBreak ? 1 : 0);
  if (total > maxLines) return kTooManyLinesError;
  totalLines_ = static_cast<std::int32_t>(total);
  return 0;
}

void TLineIndex::AddCheckpoint(std::int32_t line, std::int64_t offset) {
  checkpoints_[checkpointCount_++] = TCheckpoint{line, offset};
}

void TLineIndex::AddLongLine(std::int64_t start, std::int64_t end) {
  if (longLineCount_ < kMaxLongLines) longLines_[longLineCount_++] = TLongLine{start, end};
}

const TLineIndex::TLongLine* TLineIndex::LongLineStartingAt(std::int64_t start) const {
  const TLongLine* first = longLines_.get();
  const TLongLine* last = first + longLineCount_;
  const TLongLine* it =
      std::lower_bound(first, last, start, [](const TLongLine& l, std::int64_t s) { return l.start < s; });
  return it != last && it->start == start ? it : nullptr;
}

const TLineIndex::TLongLine* TLineIndex::LongLineEndingAt(std::int64_t end) const {
  const TLongLine* first = longLines_.get();
  const TLongLine* last = first + longLineCount_;
  const TLongLine* it =
      std::lower_bound(first, last, end, [](const TLongLine& l, std::int64_t e) { return l.end < e; });
  return it != last && it->end == end ? it : nullptr;
}

// The index of the first checkpoint after book line `line`.
int TLineIndex::CheckpointAfter(std::int32_t line) const {
  int lo = 0;
  int hi = checkpointCount_;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (checkpoints_[mid].line <= line) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

TLineIndex::TCheckpoint TLineIndex::CheckpointAtOrBelow(std::int32_t line) const {
  const int i = CheckpointAfter(line);
  return i > 0 ? checkpoints_[i - 1] : TCheckpoint{0, 0};
}

const TLineIndex::TCheckpoint* TLineIndex::CheckpointAbove(std::int32_t line) const {
  const int i = CheckpointAfter(line);
  return i < checkpointCount_ ? &checkpoints_[i] : nullptr;
}

TLineIndex::TCheckpoint TLineIndex::CheckpointAtOrBeforeOffset(std::int64_t offset) const {
  const TCheckpoint* first = checkpoints_.get();
  const TCheckpoint* last = first + checkpointCount_;
  const TCheckpoint* it = std::upper_bound(first, last, offset,
                                           [](std::int64_t o, const TCheckpoint& c) { return o < c.offset; });
  return it != first ? *(it - 1) : TCheckpoint{0, 0};
}
