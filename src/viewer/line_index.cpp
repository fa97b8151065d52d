#include "viewer/line_index.h"

#include <algorithm>
#include <new>

#include "viewer/line_breaks.h"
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
}

// Every line but the last ends with a CR, and a break at the very end opens
// no line, so the count is 1 + the CRs, less one when the file ends in CR or
// CR LF. Checkpoints are at most kMaxCheckpoints, spaced at least a window
// apart and twice as far each time the table fills.
sys::DosCode TLineIndex::Count(TBookSource& source, char* buf, int windowSize, std::int64_t& fileSize,
                               std::int64_t maxLines) {
  auto readError = [&source] { return source.LastError() != 0 ? source.LastError() : kSizeQueryError; };
  std::int64_t breaks = 0;
  std::int64_t offset = 0;
  std::int64_t spacing = windowSize;
  std::int64_t next = spacing;
  char last = 0;
  char beforeLast = 0;
  std::int64_t lineStart = 0;  // where the line open at the end of the last read starts
  checkpointCount_ = 0;
  longLineCount_ = 0;
  totalLines_ = 0;
  AddCheckpoint(0, 0);
  if (source.Seek(0) != 0) return readError();
  while (offset < fileSize) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(windowSize, fileSize - offset));
    const std::int64_t n = source.Read(buf, want);
    if (n < 0) return readError();
    if (n == 0) {
      fileSize = offset;  // shorter than its size said: the book ends here
      break;
    }
    const char* end = buf + n;
    const char* counted = buf;
    while (next < offset + n && breaks <= maxLines) {
      const char* cr = FindCR(buf + std::max<std::int64_t>(next - offset, 0), end);
      // Its LF may be in the next read; a later break serves as well.
      if (cr == nullptr || cr + 1 == end) break;
      breaks += CountBreaks(counted, static_cast<std::size_t>(cr + 1 - counted));
      counted = cr + 1;
      const std::int64_t start = offset + (cr + 1 - buf) + (cr[1] == kLF ? 1 : 0);
      if (start >= fileSize || breaks > maxLines) break;
      if (checkpointCount_ == kMaxCheckpoints) {
        for (int i = 0; i < kMaxCheckpoints / 2; ++i) checkpoints_[i] = checkpoints_[2 * i];
        checkpointCount_ = kMaxCheckpoints / 2;
        spacing *= 2;
      }
      AddCheckpoint(static_cast<std::int32_t>(breaks), start);
      next = start + spacing;
    }
    breaks += CountBreaks(counted, static_cast<std::size_t>(end - counted));
    if (breaks > maxLines) return kTooManyLinesError;
    if (last == kCR && buf[0] == kLF && lineStart == offset) ++lineStart;  // the LF of the last read's CR
    if (const char* first = FindCR(buf, end)) {
      const std::int64_t lineEnd = offset + (first - buf);
      if (lineEnd - lineStart > windowSize) AddLongLine(lineStart, lineEnd);
      const char* lastCR = end - 1;
      while (*lastCR != kCR) --lastCR;
      lineStart = offset + (lastCR + 1 - buf);
      if (lastCR + 1 < end && lastCR[1] == kLF) ++lineStart;
    }
    beforeLast = n >= 2 ? end[-2] : last;
    last = end[-1];
    offset += n;
  }
  if (fileSize - lineStart > windowSize) AddLongLine(lineStart, fileSize);
  const bool endsInBreak = last == kCR || (last == kLF && beforeLast == kCR);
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
