#include "viewer/text_window.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "platform/sys/heap.h"
#include "viewer/book_io_error.h"
#include "viewer/line_breaks.h"
#include "viewer/line_index.h"
#include "viewer/pager_errors.h"
#include "viewer/pager_source.h"

bool TTextWindow::AllocateText() {
  textBuf_.reset(new (std::nothrow) char[static_cast<std::size_t>(windowSize_) + 1]);
  return textBuf_ != nullptr;
}

// One entry per possible line start: a window of nothing but breaks holds one
// line per byte, and every one of them must be reachable. A gap follows a
// line's kept bytes, so a window holds few of them.
std::int64_t TTextWindow::TableBytes() const {
  const std::int64_t starts = windowSize_ + 1;
  const std::int64_t gaps = windowSize_ / maxLine_ + 2;
  return starts * static_cast<std::int64_t>(sizeof(std::int32_t)) +
         gaps * static_cast<std::int64_t>(sizeof(TGap));
}

bool TTextWindow::AllocateTables() {
  gapCapacity_ = windowSize_ / maxLine_ + 2;
  lineStarts_.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(windowSize_) + 1]);
  gaps_.reset(new (std::nothrow) TGap[static_cast<std::size_t>(gapCapacity_)]);
  return lineStarts_ && gaps_;
}

bool TTextWindow::SetLineLimit(int maxLineBytes) {
  maxLineBytes = std::max(maxLineBytes, 1);
  if (maxLineBytes == maxLine_) return true;
  const int oldSize = windowSize_;
  const int oldLimit = maxLine_;
  const int size = std::max(windowSize_, MinWindowFor(maxLineBytes));
  windowSize_ = size;
  maxLine_ = maxLineBytes;
  if (size != oldSize || windowSize_ / maxLine_ + 2 > gapCapacity_) {
    if (sys::HeapLargestBlock() < std::int64_t{size} + 1 + TableBytes() || !AllocateText() ||
        !AllocateTables()) {
      // Not enough memory for the larger window: keep the old limit.
      windowSize_ = oldSize;
      maxLine_ = oldLimit;
      if (!AllocateText() || !AllocateTables()) Fail(kSizeQueryError);
      return false;
    }
  }
  return true;
}

void TTextWindow::Release() {
  textBuf_.reset();
  lineStarts_.reset();
  gaps_.reset();
  source_ = nullptr;
  index_ = nullptr;
  reportPath_.clear();
  report_ = false;
  gapCount_ = gapCapacity_ = 0;
  bufBytes_ = 0;
  lineCount_ = 0;
  firstLine_ = 0;
  bufStart_ = readEnd_ = 0;
  atEnd_ = atStart_ = false;
}

void TTextWindow::Attach(TBookSource* source, const TLineIndex* index, std::int64_t fileSize, int pageRows) {
  source_ = source;
  brk_ = index->BreakByte();
  index_ = index;
  fileSize_ = fileSize;
  pageRows_ = std::max(pageRows, 1);
}

void TTextWindow::LoadAt(std::int64_t offset, std::int32_t line) {
  if (!textBuf_) return;
  if (ioError_ != 0) {
    Empty();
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
// only the first MaxLineBytes() bytes of every line.
void TTextWindow::Fill() {
  char* buf = textBuf_.get();
  int lineStart = bufBytes_;
  while (lineStart > 0 && buf[lineStart - 1] != brk_) --lineStart;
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
// to its kept bytes before its break; the cut bytes become a gap. On return
// lineStart is the start of the last, still open line, and `end` the end of
// the data that is kept.
void TTextWindow::CompactLine(int& lineStart, int& end) {
  char* buf = textBuf_.get();
  int p = lineStart;
  for (;;) {
    // The LF of a break that the previous read cut off from its CR.
    if (p > 0 && p < end && buf[p - 1] == kCR && buf[p] == kLF) ++p;
    if (p >= end) break;
    const char* cr = FindByte(buf + p, buf + std::min(end, p + maxLine_ + 1), brk_);
    if (cr != nullptr) {
      p = static_cast<int>(cr - buf) + 1;
      continue;
    }
    if (end - p <= maxLine_) break;
    const int cut = p + maxLine_;
    const char* next = FindByte(buf + cut, buf + end, brk_);
    const int to = next != nullptr ? static_cast<int>(next - buf) : end;
    AddGap(cut, to - cut);
    std::memmove(buf + cut, buf + to, static_cast<std::size_t>(end - to));
    end -= to - cut;
    if (next == nullptr) {
      // The rest of this line is still on disk. When the counting pass saw
      // where it ends, go there at once.
      const TLineIndex::TLongLine* known = index_->LongLineStartingAt(FileOffsetOf(p));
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

// Cuts the complete lines of [from, to) to their kept bytes, in place, and
// closes up the buffer behind them; gives the number of bytes removed.
int TTextWindow::CompactComplete(int from, int to) {
  char* buf = textBuf_.get();
  // The gaps of the kept part wait at the end of the table.
  const int older = gapCount_;
  std::memmove(gaps_.get() + (gapCapacity_ - older), gaps_.get(),
               static_cast<std::size_t>(older) * sizeof(TGap));
  gapCount_ = 0;
  int r = from;
  int w = from;
  while (r < to) {
    const char* cr = FindByte(buf + r, buf + to, brk_);
    const int lineEnd = cr != nullptr ? static_cast<int>(cr - buf) : to;
    const int len = lineEnd - r;
    const int shown = std::min(len, maxLine_);
    std::memmove(buf + w, buf + r, static_cast<std::size_t>(shown));
    w += shown;
    if (len > shown) {
      assert(gapCount_ < gapCapacity_ - older);
      gaps_[gapCount_++] = TGap{w, len - shown};
    }
    r = lineEnd;
    if (r < to) buf[w++] = buf[r++];                                        // the break
    if (r < to && buf[r] == kLF && buf[r - 1] == kCR) buf[w++] = buf[r++];  // the LF of a CR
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
// after its last break, so its last line is complete. In a CR LF book this
// is the CR inside and its LF outside; books of CR-only breaks, which have
// no LF to cut at, are cut the same way. A window always holds a break,
// since its lines are at most their kept bytes and two more, and it is at
// least two such lines long.
void TTextWindow::TrimToLastBreak() {
  if (atEnd_) return;
  const char* buf = textBuf_.get();
  int i = bufBytes_;
  while (i > 0 && buf[i - 1] != brk_) --i;
  if (i == 0) return;
  while (gapCount_ > 0 && gaps_[gapCount_ - 1].pos >= i) --gapCount_;
  bufBytes_ = i;
  readEnd_ = FileOffsetOf(i);
}

void TTextWindow::IndexLines() {
  const char* buf = textBuf_.get();
  lineStarts_[0] = 0;
  lineCount_ = 1;
  int p = 0;
  for (;;) {
    const char* cr = FindByte(buf + p, buf + bufBytes_, brk_);
    if (cr == nullptr) break;
    p = static_cast<int>(cr - buf) + 1;
    if (brk_ == kCR && p < bufBytes_ && buf[p] == kLF) ++p;
    if (p >= bufBytes_) break;
    lineStarts_[lineCount_++] = static_cast<std::int32_t>(p);
  }
}

// Window line k is where a forward slide cuts: the window keeps its last
// PageRows + 2 lines. Decision: when that leaves nothing to drop (a window
// of fewer lines) or keeps more than half the window (a view taller than the
// window holds), the slide drops at least one line and keeps at most half
// the window, but always the last line, so that a search misses nothing.
int TTextWindow::ForwardKeepIndex() const {
  int k = lineCount_ - pageRows_ - 2;
  if (k < 1) k = lineCount_ > 1 ? 1 : 0;
  const int half = windowSize_ / 2;
  while (k < lineCount_ - 1 && bufBytes_ - lineStarts_[k] > half) ++k;
  return k;
}

void TTextWindow::SlideForward() {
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

void TTextWindow::SlideBackward() {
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
    const char* cr = FindByte(buf, buf + read, brk_);
    int i = cr != nullptr ? static_cast<int>(cr - buf) + 1 : read;
    if (brk_ == kCR && i < bufBytes_ && buf[i] == kLF) ++i;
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
void TTextWindow::LongLineBefore(std::int64_t lineEndOffset) {
  char* buf = textBuf_.get();
  const std::int32_t line = firstLine_ - 1;
  if (!ReadAt(lineEndOffset - 1, buf, 1)) return;
  // Step over the break that ends the line: CR, CR LF, or the LF of a Unix text.
  std::int64_t pos = lineEndOffset - (brk_ == kCR && buf[0] == kLF ? 2 : 1);
  // The counting pass may know where it starts.
  if (const TLineIndex::TLongLine* known = index_->LongLineEndingAt(pos)) {
    LoadAt(known->start, line);
    return;
  }
  std::int64_t start = 0;
  while (pos > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, pos - windowSize_);
    const int n = static_cast<int>(pos - from);
    if (!ReadAt(from, buf, n)) return;
    int i = n;
    while (i > 0 && buf[i - 1] != brk_) --i;
    if (i > 0) {
      start = from + i;
      break;
    }
    pos = from;
  }
  if (start > 0) {
    // An LF right after that CR still belongs to the break before the line.
    if (!ReadAt(start, buf, 1)) return;
    if (brk_ == kCR && buf[0] == kLF && start + 1 < lineEndOffset) ++start;
  }
  LoadAt(start, line);
}

std::string_view TTextWindow::LineText(int i) const {
  if (!textBuf_ || i < 0 || i >= lineCount_) return {};
  const char* buf = textBuf_.get();
  const int s = lineStarts_[i];
  const int limit = std::min(bufBytes_, s + maxLine_);
  const char* cr = FindByte(buf + s, buf + limit, brk_);
  const int e = cr != nullptr ? static_cast<int>(cr - buf) : limit;
  return {buf + s, static_cast<std::size_t>(e - s)};
}

bool TTextWindow::IsLastLine(int i) const {
  if (i < 0 || i >= lineCount_) return false;
  const int e = lineStarts_[i] + static_cast<int>(LineText(i).size());
  return atEnd_ && e >= bufBytes_;
}

int TTextWindow::LineOfOffset(int pos) const {
  const std::int32_t* first = lineStarts_.get();
  const std::int32_t* it = std::upper_bound(first, first + lineCount_, pos);
  return it == first ? 0 : static_cast<int>(it - first) - 1;
}

std::int64_t TTextWindow::FileOffsetOf(int pos) const {
  std::int64_t offset = bufStart_ + pos;
  for (int i = 0; i < gapCount_ && gaps_[i].pos <= pos; ++i) offset += gaps_[i].skipped;
  return offset;
}

void TTextWindow::AddGap(int pos, std::int64_t skipped) {
  if (skipped <= 0) return;
  if (gapCount_ > 0 && gaps_[gapCount_ - 1].pos == pos) {
    gaps_[gapCount_ - 1].skipped += skipped;
    return;
  }
  assert(gapCount_ < gapCapacity_);
  if (gapCount_ < gapCapacity_) gaps_[gapCount_++] = TGap{pos, skipped};
}

std::int64_t TTextWindow::ReadRaw(std::int64_t offset, char* into, std::size_t n) {
  if (source_ == nullptr || ioError_ != 0) return -1;
  if (sys::DosCode e = source_->Seek(offset)) {
    Fail(e);
    return -1;
  }
  const std::int64_t got = source_->Read(into, n);
  if (got < 0) Fail(source_->LastError());
  return got;
}

bool TTextWindow::ReadAt(std::int64_t offset, char* into, int n) {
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

void TTextWindow::Fail(sys::DosCode code) {
  if (ioError_ != 0) return;
  ioError_ = code != 0 ? code : kSizeQueryError;
  Empty();
  if (report_) ReportBookIoError(ioError_, reportPath_);
}

void TTextWindow::Empty() {
  bufBytes_ = 0;
  gapCount_ = 0;
  lineCount_ = 1;
  if (lineStarts_) lineStarts_[0] = 0;
  atEnd_ = true;
}
