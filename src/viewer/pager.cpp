#include "viewer/pager.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "platform/sys/heap.h"
#include "viewer/book_io_error.h"

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;

// Sixteen bytes compared at once; GCC and Clang both know the notation.
typedef signed char TBytes16 __attribute__((vector_size(16)));  // NOLINT(modernize-use-using)

// The number of CR bytes in p[0..n). The counting pass spends its time
// here, so it compares 64 bytes per step instead of one.
std::int64_t CountBreaks(const char* p, std::size_t n) {
  const TBytes16 cr = {kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR, kCR};
  std::int64_t total = 0;
  std::size_t i = 0;
  while (n - i >= 64) {
    // A lane counts down by one per match; 127 steps cannot overflow it.
    std::size_t steps = std::min<std::size_t>((n - i) / 64, 127);
    TBytes16 a0 = {}, a1 = {}, a2 = {}, a3 = {};
    for (std::size_t s = 0; s < steps; ++s, i += 64) {
      TBytes16 w0, w1, w2, w3;
      std::memcpy(&w0, p + i, 16);
      std::memcpy(&w1, p + i + 16, 16);
      std::memcpy(&w2, p + i + 32, 16);
      std::memcpy(&w3, p + i + 48, 16);
      a0 += (w0 == cr);
      a1 += (w1 == cr);
      a2 += (w2 == cr);
      a3 += (w3 == cr);
    }
    for (int j = 0; j < 16; ++j) total -= a0[j] + a1[j] + a2[j] + a3[j];
  }
  for (; i < n; ++i) total += p[i] == kCR ? 1 : 0;
  return total;
}

const char* FindCR(const char* from, const char* to) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, kCR, static_cast<std::size_t>(to - from)));
}

}  // namespace

TPager::TPager(int windowSize, std::int64_t maxLines)
    : windowSize_(std::clamp(windowSize, kMinWindow, kDefaultWindow)),
      maxLines_(std::clamp<std::int64_t>(maxLines, 1, INT32_MAX)) {}

TPager::~TPager() { Release(); }

bool TPager::Open(std::string_view fileName, std::string_view directory, int pageRows) {
  auto file = std::make_unique<TFileSource>();
  std::string path = std::string(directory.substr(0, 255)) + std::string(fileName.substr(0, 255));
  if (sys::DosCode e = file->Open(path)) {
    Release();
    fileName_ = fileName.substr(0, 255);
    directory_ = directory.substr(0, 255);
    openError_ = e;
    memError_ = 0;
    ioError_ = 0;
    return false;
  }
  return Open(std::move(file), fileName, directory, pageRows);
}

bool TPager::Open(std::unique_ptr<TBookSource> source, std::string_view fileName, std::string_view directory,
                  int pageRows) {
  Release();
  fileName_ = fileName.substr(0, 255);
  directory_ = directory.substr(0, 255);
  openError_ = 0;
  memError_ = 0;
  ioError_ = 0;
  pageRows_ = std::max(pageRows, 1);
  source_ = std::move(source);
  fileSize_ = source_->Size();
  if (fileSize_ < 0) {
    openError_ = kSizeQueryError;
  } else if (Allocate() && CountLines()) {
    LoadFirstWindow();
    // A failure this early is one of opening: the book is not shown.
    if (ioError_ != 0) openError_ = ioError_;
  }
  if (openError_ != 0 || memError_ != 0) {
    // Decision: a book that cannot be shown keeps nothing open or allocated.
    ioError_ = 0;
    Release();
    return false;
  }
  opened_ = true;
  return true;
}

void TPager::Release() {
  source_.reset();
  textBuf_.reset();
  lineStarts_.reset();
  gaps_.reset();
  checkpoints_.reset();
  longLines_.reset();
  opened_ = false;
  gapCount_ = gapCapacity_ = checkpointCount_ = longLineCount_ = 0;
  bufBytes_ = 0;
  lineCount_ = 0;
  firstLine_ = 0;
  totalLines_ = 0;
  bufStart_ = readEnd_ = 0;
  atEnd_ = atStart_ = endOfText_ = false;
}

bool TPager::Allocate() {
  const std::int64_t textBytes = windowSize_ + 1;
  if (sys::HeapLargestBlock() < textBytes) {
    memError_ = 1;
    return false;
  }
  textBuf_.reset(new (std::nothrow) char[static_cast<std::size_t>(textBytes)]);
  if (!textBuf_) {
    memError_ = 1;
    return false;
  }
  // One entry per possible line start: a window of nothing but breaks holds
  // one line per byte, and every one of them must be reachable.
  const int starts = windowSize_ + 1;
  // A gap follows 255 bytes of text, so a window holds few of them.
  gapCapacity_ = windowSize_ / kMaxLineText + 2;
  const auto tableBytes =
      static_cast<std::int64_t>(starts * sizeof(std::uint16_t) + gapCapacity_ * sizeof(TGap) +
                                kMaxCheckpoints * sizeof(TCheckpoint) + kMaxLongLines * sizeof(TLongLine));
  if (sys::HeapLargestBlock() < tableBytes) {
    memError_ = 2;
    return false;
  }
  lineStarts_.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(starts)]);
  gaps_.reset(new (std::nothrow) TGap[static_cast<std::size_t>(gapCapacity_)]);
  checkpoints_.reset(new (std::nothrow) TCheckpoint[kMaxCheckpoints]);
  longLines_.reset(new (std::nothrow) TLongLine[kMaxLongLines]);
  if (!lineStarts_ || !gaps_ || !checkpoints_ || !longLines_) {
    memError_ = 2;
    return false;
  }
  return true;
}

// The counting pass: one sequential read of the whole book through the
// window's buffer, counting breaks. Every line but the last ends with a CR,
// and a break at the very end opens no line, so the count is 1 + the CRs,
// less one when the file ends in CR or CR LF. On the way it notes where some
// lines start (checkpoints), at most kMaxCheckpoints, spaced at least a
// window apart and twice as far each time the table fills, so that a jump
// anywhere reads only a few windows. It also notes where the first lines
// longer than a whole window end, so that a window holding the start of one
// skips the rest of it without reading it again.
bool TPager::CountLines() {
  char* buf = textBuf_.get();
  std::int64_t breaks = 0;
  std::int64_t offset = 0;
  std::int64_t spacing = windowSize_;
  std::int64_t next = spacing;
  char last = 0;
  char beforeLast = 0;
  std::int64_t lineStart = 0;  // where the line open at the end of the last read starts
  checkpointCount_ = 0;
  longLineCount_ = 0;
  AddCheckpoint(0, 0);
  if (source_->Seek(0) != 0) {
    openError_ = source_->LastError() != 0 ? source_->LastError() : kSizeQueryError;
    return false;
  }
  while (offset < fileSize_) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(windowSize_, fileSize_ - offset));
    const std::int64_t n = source_->Read(buf, want);
    if (n < 0) {
      openError_ = source_->LastError() != 0 ? source_->LastError() : kSizeQueryError;
      return false;
    }
    if (n == 0) {
      fileSize_ = offset;  // shorter than its size said: the book ends here
      break;
    }
    const char* end = buf + n;
    const char* counted = buf;
    while (next < offset + n && breaks <= maxLines_) {
      const char* cr = FindCR(buf + std::max<std::int64_t>(next - offset, 0), end);
      // Its LF may be in the next read; a later break serves as well.
      if (cr == nullptr || cr + 1 == end) break;
      breaks += CountBreaks(counted, static_cast<std::size_t>(cr + 1 - counted));
      counted = cr + 1;
      const std::int64_t start = offset + (cr + 1 - buf) + (cr[1] == kLF ? 1 : 0);
      if (start >= fileSize_ || breaks > maxLines_) break;
      if (checkpointCount_ == kMaxCheckpoints) {
        for (int i = 0; i < kMaxCheckpoints / 2; ++i) checkpoints_[i] = checkpoints_[2 * i];
        checkpointCount_ = kMaxCheckpoints / 2;
        spacing *= 2;
      }
      AddCheckpoint(static_cast<std::int32_t>(breaks), start);
      next = start + spacing;
    }
    breaks += CountBreaks(counted, static_cast<std::size_t>(end - counted));
    if (breaks > maxLines_) {
      openError_ = kTooManyLinesError;
      return false;
    }
    if (last == kCR && buf[0] == kLF && lineStart == offset) ++lineStart;  // the LF of the last read's CR
    if (const char* first = FindCR(buf, end)) {
      const std::int64_t lineEnd = offset + (first - buf);
      if (lineEnd - lineStart > windowSize_) AddLongLine(lineStart, lineEnd);
      const char* lastCR = end - 1;
      while (*lastCR != kCR) --lastCR;
      lineStart = offset + (lastCR + 1 - buf);
      if (lastCR + 1 < end && lastCR[1] == kLF) ++lineStart;
    }
    beforeLast = n >= 2 ? end[-2] : last;
    last = end[-1];
    offset += n;
  }
  if (fileSize_ - lineStart > windowSize_) AddLongLine(lineStart, fileSize_);
  const bool endsInBreak = last == kCR || (last == kLF && beforeLast == kCR);
  const std::int64_t total = 1 + breaks - (endsInBreak ? 1 : 0);
  if (total > maxLines_) {
    openError_ = kTooManyLinesError;
    return false;
  }
  totalLines_ = static_cast<std::int32_t>(total);
  return true;
}

void TPager::AddCheckpoint(std::int32_t line, std::int64_t offset) {
  checkpoints_[checkpointCount_++] = TCheckpoint{line, offset};
}

void TPager::AddLongLine(std::int64_t start, std::int64_t end) {
  if (longLineCount_ < kMaxLongLines) longLines_[longLineCount_++] = TLongLine{start, end};
}

const TPager::TLongLine* TPager::LongLineAt(std::int64_t start) const {
  const TLongLine* first = longLines_.get();
  const TLongLine* last = first + longLineCount_;
  const TLongLine* it =
      std::lower_bound(first, last, start, [](const TLongLine& l, std::int64_t s) { return l.start < s; });
  return it != last && it->start == start ? it : nullptr;
}

// The index of the first checkpoint after book line `line`.
int TPager::CheckpointAfter(std::int32_t line) const {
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

TPager::TCheckpoint TPager::CheckpointAtOrBelow(std::int32_t line) const {
  const int i = CheckpointAfter(line);
  return i > 0 ? checkpoints_[i - 1] : TCheckpoint{0, 0};
}

const TPager::TCheckpoint* TPager::CheckpointAbove(std::int32_t line) const {
  const int i = CheckpointAfter(line);
  return i < checkpointCount_ ? &checkpoints_[i] : nullptr;
}

void TPager::LoadFirstWindow() { LoadWindowAt(0, 0); }

// A window whose line 0 is book line `line`, starting at file offset `offset`.
void TPager::LoadWindowAt(std::int64_t offset, std::int32_t line) {
  if (!textBuf_) return;
  if (ioError_ != 0) {
    EmptyWindow();
    return;
  }
  bufStart_ = readEnd_ = offset;
  bufBytes_ = 0;
  gapCount_ = 0;
  firstLine_ = line;
  atStart_ = offset == 0;
  atEnd_ = false;
  Fill();
  if (ioError_ != 0) return;
  if (!atEnd_) TrimToLastBreak();
  IndexLines();
}

// Reads from readEnd_ until the buffer is full or the file ends, keeping
// only the first 255 bytes of every line.
void TPager::Fill() {
  char* buf = textBuf_.get();
  int lineStart = bufBytes_;
  while (lineStart > 0 && buf[lineStart - 1] != kCR) --lineStart;
  if (sys::DosCode e = source_->Seek(readEnd_)) {
    Fail(e);
    return;
  }
  while (bufBytes_ < windowSize_) {
    // Pieces of 8 KB: a line longer than the window that the counting pass
    // noted is skipped after its first piece instead of being read whole.
    const std::int64_t want = std::min<std::int64_t>({windowSize_ - bufBytes_, fileSize_ - readEnd_, 8192});
    if (want <= 0) break;
    const std::int64_t n = source_->Read(buf + bufBytes_, static_cast<std::size_t>(want));
    if (n < 0) {
      Fail(source_->LastError());
      return;
    }
    if (n == 0) {
      // The file got shorter than the lines counted when it was opened:
      // those lines cannot be read, which is a read error, not an end.
      Fail(kShortReadError);
      return;
    }
    readEnd_ += n;
    int end = bufBytes_ + static_cast<int>(n);
    CompactLine(lineStart, end);
    if (ioError_ != 0) return;
    bufBytes_ = end;
  }
  atEnd_ = readEnd_ >= fileSize_;
}

// Walks the lines from lineStart (a line start) to `end`, cutting every line
// to 255 bytes before its CR; the cut bytes become a gap. On return
// lineStart is the start of the last, still open line, and `end` the end of
// the data that is kept.
void TPager::CompactLine(int& lineStart, int& end) {
  char* buf = textBuf_.get();
  int p = lineStart;
  for (;;) {
    // The LF of a break that the previous read cut off from its CR.
    if (p > 0 && p < end && buf[p - 1] == kCR && buf[p] == kLF) ++p;
    if (p >= end) break;
    const char* cr = FindCR(buf + p, buf + std::min(end, p + kMaxLineText + 1));
    if (cr != nullptr) {
      p = static_cast<int>(cr - buf) + 1;
      continue;
    }
    if (end - p <= kMaxLineText) break;
    const int cut = p + kMaxLineText;
    const char* next = FindCR(buf + cut, buf + end);
    const int to = next != nullptr ? static_cast<int>(next - buf) : end;
    AddGap(cut, to - cut);
    std::memmove(buf + cut, buf + to, static_cast<std::size_t>(end - to));
    end -= to - cut;
    if (next == nullptr) {
      // The rest of this line is still on disk. When the counting pass saw
      // where it ends, go there at once.
      const TLongLine* known = LongLineAt(FileOffsetOf(p));
      if (known != nullptr && known->end > readEnd_) {
        AddGap(cut, known->end - readEnd_);
        readEnd_ = known->end;
        if (sys::DosCode e = source_->Seek(readEnd_)) Fail(e);
      }
      break;
    }
  }
  lineStart = p;
}

// Cuts the complete lines of [from, to) to 255 bytes each, in place, and
// closes up the buffer behind them; gives the number of bytes removed.
int TPager::CompactComplete(int from, int to) {
  char* buf = textBuf_.get();
  // The gaps of the kept part wait at the end of the table.
  const int older = gapCount_;
  std::memmove(gaps_.get() + (gapCapacity_ - older), gaps_.get(),
               static_cast<std::size_t>(older) * sizeof(TGap));
  gapCount_ = 0;
  int r = from;
  int w = from;
  while (r < to) {
    const char* cr = FindCR(buf + r, buf + to);
    const int lineEnd = cr != nullptr ? static_cast<int>(cr - buf) : to;
    const int len = lineEnd - r;
    const int shown = std::min(len, kMaxLineText);
    std::memmove(buf + w, buf + r, static_cast<std::size_t>(shown));
    w += shown;
    if (len > shown) {
      assert(gapCount_ < gapCapacity_ - older);
      gaps_[gapCount_++] = TGap{w, len - shown};
    }
    r = lineEnd;
    if (r < to) buf[w++] = buf[r++];                                        // CR
    if (r < to && buf[r] == kLF && buf[r - 1] == kCR) buf[w++] = buf[r++];  // its LF
  }
  const int removed = to - w;
  if (removed > 0) std::memmove(buf + w, buf + to, static_cast<std::size_t>(bufBytes_ - to));
  bufBytes_ -= removed;
  for (int i = 0; i < older; ++i) {
    TGap g = gaps_[gapCapacity_ - older + i];
    g.pos -= removed;
    gaps_[gapCount_++] = g;
  }
  return removed;
}

// Decision: a window that does not reach the end of the file ends right
// after its last CR, so its last line is complete. In a CR LF book this is
// the CR inside and its LF outside; books of CR-only breaks, which have no
// LF to cut at, are cut the same way. A window always holds a CR, since its
// lines are at most 257 bytes and it is at least two such lines long.
void TPager::TrimToLastBreak() {
  if (atEnd_) return;
  const char* buf = textBuf_.get();
  int i = bufBytes_;
  while (i > 0 && buf[i - 1] != kCR) --i;
  if (i == 0) return;
  while (gapCount_ > 0 && gaps_[gapCount_ - 1].pos >= i) --gapCount_;
  bufBytes_ = i;
  readEnd_ = FileOffsetOf(i);
}

void TPager::IndexLines() {
  const char* buf = textBuf_.get();
  lineStarts_[0] = 0;
  lineCount_ = 1;
  int p = 0;
  for (;;) {
    const char* cr = FindCR(buf + p, buf + bufBytes_);
    if (cr == nullptr) break;
    p = static_cast<int>(cr - buf) + 1;
    if (p < bufBytes_ && buf[p] == kLF) ++p;
    if (p >= bufBytes_) break;
    lineStarts_[lineCount_++] = static_cast<std::uint16_t>(p);
  }
}

// Window line k is where a forward slide cuts: the window keeps its last
// PageRows + 2 lines. Decision: when that leaves nothing to drop (a window
// of fewer lines) or keeps more than half the window (a view taller than the
// window holds), the slide drops at least one line and keeps at most half
// the window, but always the last line, so that a search misses nothing.
int TPager::ForwardKeepIndex() const {
  int k = lineCount_ - pageRows_ - 2;
  if (k < 1) k = lineCount_ > 1 ? 1 : 0;
  const int half = windowSize_ / 2;
  while (k < lineCount_ - 1 && bufBytes_ - lineStarts_[k] > half) ++k;
  return k;
}

void TPager::SlideForward() {
  if (atEnd_ || ioError_ != 0 || !textBuf_) return;
  char* buf = textBuf_.get();
  int k = ForwardKeepIndex();
  const std::int64_t rest = fileSize_ - readEnd_;
  if (bufBytes_ - lineStarts_[k] + rest <= windowSize_) {
    // The final window. Decision: it starts at the earliest line of the
    // window that still leaves room for the whole rest of the file (the
    // rest can only shrink when long lines are cut), so it always reaches
    // the end and holds as many lines before it as fit.
    int j = 0;
    while (j < k && bufBytes_ - lineStarts_[j] + rest > windowSize_) ++j;
    k = j;
  }
  const int cut = lineStarts_[k];
  const int keep = bufBytes_ - cut;
  bufStart_ = FileOffsetOf(cut);
  std::memmove(buf, buf + cut, static_cast<std::size_t>(keep));
  int kept = 0;
  for (int i = 0; i < gapCount_; ++i) {
    if (gaps_[i].pos >= cut) gaps_[kept++] = TGap{gaps_[i].pos - cut, gaps_[i].skipped};
  }
  gapCount_ = kept;
  bufBytes_ = keep;
  atStart_ = false;
  Fill();
  if (ioError_ != 0) return;
  TrimToLastBreak();
  IndexLines();
  firstLine_ += k;
}

void TPager::SlideBackward() {
  if (firstLine_ <= 0 || atStart_ || ioError_ != 0 || !textBuf_) return;
  char* buf = textBuf_.get();
  auto startOf = [this](int i) { return i < lineCount_ ? static_cast<int>(lineStarts_[i]) : bufBytes_; };
  // The window keeps its first PageRows + 2 lines, which end the new window.
  // Decision, as for forward slides: never more than half the window, and
  // at least the first line.
  const int half = windowSize_ / 2;
  int keepIdx = std::min(pageRows_ + 2, lineCount_);
  while (keepIdx > 1 && startOf(keepIdx) > half) --keepIdx;
  int keep = startOf(keepIdx);
  int read = windowSize_ - keep;
  const bool toStart = bufStart_ < read;
  if (toStart) {
    // The whole beginning of the file fits: keep as many more old lines as
    // fit together with it.
    const int avail = windowSize_ - static_cast<int>(bufStart_);
    while (keepIdx < lineCount_ && lineStarts_[keepIdx] < avail) ++keepIdx;
    --keepIdx;
    keep = lineStarts_[keepIdx];
    read = static_cast<int>(bufStart_);
  }
  const bool keepsAll = keepIdx == lineCount_;
  const std::int64_t oldStart = bufStart_;
  const std::int64_t newEnd = FileOffsetOf(keep);
  int kept = 0;
  for (int i = 0; i < gapCount_; ++i) {
    if (gaps_[i].pos <= keep) gaps_[kept++] = TGap{gaps_[i].pos + read, gaps_[i].skipped};
  }
  gapCount_ = kept;
  std::memmove(buf + read, buf, static_cast<std::size_t>(keep));
  bufBytes_ = read + keep;
  if (!ReadAt(oldStart - read, buf, read)) return;
  bufStart_ = oldStart - read;
  readEnd_ = newEnd;
  if (!keepsAll) atEnd_ = false;
  atStart_ = toStart;
  int front = read;  // bytes before the kept lines
  if (!atStart_) {
    // The new front starts inside a line: drop up to the first break.
    const char* cr = FindCR(buf, buf + read);
    int i = cr != nullptr ? static_cast<int>(cr - buf) + 1 : read;
    if (i < bufBytes_ && buf[i] == kLF) ++i;
    if (i >= read) {
      // No line starts in the room: the line before the window is longer
      // than it. Start the window at that line instead.
      LongLineBefore(oldStart);
      return;
    }
    std::memmove(buf, buf + i, static_cast<std::size_t>(bufBytes_ - i));
    bufBytes_ -= i;
    bufStart_ += i;
    for (int g = 0; g < gapCount_; ++g) gaps_[g].pos -= i;
    front -= i;
  }
  CompactComplete(0, front);
  IndexLines();
  // The kept lines are the last keepIdx lines of the window.
  const std::int32_t first = firstLine_ - (lineCount_ - keepIdx);
  firstLine_ = atStart_ ? 0 : std::max<std::int32_t>(first, 0);
}

// Loads the window at the start of the line that ends where the window
// started (book line FirstLine - 1), found by reading backwards.
void TPager::LongLineBefore(std::int64_t lineEndOffset) {
  char* buf = textBuf_.get();
  const std::int32_t line = firstLine_ - 1;
  if (!ReadAt(lineEndOffset - 1, buf, 1)) return;
  // Step over the break that ends the line: CR, or CR LF.
  std::int64_t pos = lineEndOffset - (buf[0] == kLF ? 2 : 1);
  // The counting pass may know where it starts.
  const TLongLine* first = longLines_.get();
  const TLongLine* known = std::lower_bound(first, first + longLineCount_, pos,
                                            [](const TLongLine& l, std::int64_t end) { return l.end < end; });
  if (known != first + longLineCount_ && known->end == pos) {
    LoadWindowAt(known->start, line);
    return;
  }
  std::int64_t start = 0;
  while (pos > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, pos - windowSize_);
    const int n = static_cast<int>(pos - from);
    if (!ReadAt(from, buf, n)) return;
    int i = n;
    while (i > 0 && buf[i - 1] != kCR) --i;
    if (i > 0) {
      start = from + i;
      break;
    }
    pos = from;
  }
  if (start > 0) {
    // An LF right after that CR still belongs to the break before the line.
    if (!ReadAt(start, buf, 1)) return;
    if (buf[0] == kLF && start + 1 < lineEndOffset) ++start;
  }
  LoadWindowAt(start, line);
}

void TPager::MoveTo(std::int32_t line) {
  if (!textBuf_ || ioError_ != 0 || totalLines_ <= 0) return;
  line = std::clamp<std::int32_t>(line, 0, totalLines_ - 1);
  auto past = [this, line] {
    return static_cast<std::int64_t>(line) >= std::int64_t{firstLine_} + lineCount_;
  };
  // Farther than this, a jump from a checkpoint is cheaper than sliding.
  const std::int64_t far = 2 * std::int64_t{windowSize_};
  if (line < firstLine_) {
    const TCheckpoint* above = CheckpointAbove(line);
    const std::int64_t bound = above != nullptr ? std::min(above->offset, bufStart_) : bufStart_;
    if (bound >= bufStart_ - far) {
      while (line < firstLine_ && ioError_ == 0) {
        const std::int32_t before = firstLine_;
        SlideBackward();
        if (firstLine_ >= before) break;
      }
    }
    if (line < firstLine_ && ioError_ == 0) {
      const TCheckpoint from = CheckpointAtOrBelow(line);
      LoadWindowAt(from.offset, from.line);
    }
  }
  if (past() && ioError_ == 0) {
    const TCheckpoint from = CheckpointAtOrBelow(line);
    if (from.offset > readEnd_ + far) LoadWindowAt(from.offset, from.line);
  }
  while (past() && !atEnd_ && ioError_ == 0) {
    const std::int32_t before = firstLine_;
    const std::int64_t end = readEnd_;
    SlideForward();
    if (firstLine_ == before && readEnd_ == end && !atEnd_) break;  // no progress: the file changed
  }
}

std::string_view TPager::LineText(int i) const {
  if (!textBuf_ || i < 0 || i >= lineCount_) return {};
  const char* buf = textBuf_.get();
  const int s = lineStarts_[i];
  const int limit = std::min(bufBytes_, s + kMaxLineText);
  const char* cr = FindCR(buf + s, buf + limit);
  const int e = cr != nullptr ? static_cast<int>(cr - buf) : limit;
  return {buf + s, static_cast<std::size_t>(e - s)};
}

std::string TPager::GetLine(int i) {
  if (endOfText_) return {};
  if (i < 0 || i >= lineCount_) {
    endOfText_ = true;
    return {};
  }
  std::string_view text = LineText(i);
  const int e = lineStarts_[i] + static_cast<int>(text.size());
  endOfText_ = atEnd_ && e >= bufBytes_;
  return std::string(text);
}

void TPager::FetchLines(std::int32_t line, std::vector<std::string>& lines) {
  lines.resize(static_cast<std::size_t>(pageRows_));
  for (auto& s : lines) s.clear();
  endOfText_ = false;
  if (!textBuf_ || ioError_ != 0) return;
  for (int r = 0; r < pageRows_; ++r) {
    const std::int64_t n = std::int64_t{line} + r;
    if (n < 0) continue;
    if (n >= totalLines_) break;
    const auto ln = static_cast<std::int32_t>(n);
    if (ln < firstLine_ || n >= std::int64_t{firstLine_} + lineCount_) MoveTo(ln);
    // As soon as the line after the page would fall outside, slide once
    // more, when that keeps the top line.
    if (r == 0 && !atEnd_ && ioError_ == 0 && n + pageRows_ + 1 > std::int64_t{firstLine_} + lineCount_ &&
        ln >= firstLine_ && ForwardKeepIndex() <= ln - firstLine_)
      SlideForward();
    if (ioError_ != 0) {
      for (auto& s : lines) s.clear();
      return;
    }
    if (ln < firstLine_ || n >= std::int64_t{firstLine_} + lineCount_) break;  // the file changed
    lines[static_cast<std::size_t>(r)] = LineText(ln - firstLine_);
  }
  endOfText_ = false;
}

std::string TPager::LineAt(std::int32_t n) {
  if (n < 0 || n >= totalLines_) return {};
  MoveTo(n);
  return std::string(LineText(n - firstLine_));
}

int TPager::LineOfOffset(int pos) const {
  const std::uint16_t* first = lineStarts_.get();
  const std::uint16_t* it = std::upper_bound(first, first + lineCount_, pos);
  return it == first ? 0 : static_cast<int>(it - first) - 1;
}

std::int64_t TPager::FileOffsetOf(int pos) const {
  std::int64_t offset = bufStart_ + pos;
  for (int i = 0; i < gapCount_ && gaps_[i].pos <= pos; ++i) offset += gaps_[i].skipped;
  return offset;
}

void TPager::AddGap(int pos, std::int64_t skipped) {
  if (skipped <= 0) return;
  if (gapCount_ > 0 && gaps_[gapCount_ - 1].pos == pos) {
    gaps_[gapCount_ - 1].skipped += skipped;
    return;
  }
  assert(gapCount_ < gapCapacity_);
  if (gapCount_ < gapCapacity_) gaps_[gapCount_++] = TGap{pos, skipped};
}

bool TPager::ReadAt(std::int64_t offset, char* into, int n) {
  if (sys::DosCode e = source_->Seek(offset)) {
    Fail(e);
    return false;
  }
  const std::int64_t got = source_->Read(into, static_cast<std::size_t>(n));
  if (got < 0) {
    Fail(source_->LastError());
    return false;
  }
  // Short only when the file got shorter after opening.
  if (got < n) {
    Fail(kShortReadError);
    return false;
  }
  return true;
}

void TPager::Fail(sys::DosCode code) {
  if (ioError_ != 0) return;
  ioError_ = code != 0 ? code : kSizeQueryError;
  EmptyWindow();
  if (opened_) ReportBookIoError(ioError_, directory_ + fileName_);
}

void TPager::EmptyWindow() {
  bufBytes_ = 0;
  gapCount_ = 0;
  lineCount_ = 1;
  if (lineStarts_) lineStarts_[0] = 0;
  atEnd_ = true;
}
