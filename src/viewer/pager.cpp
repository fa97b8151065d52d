#include "viewer/pager.h"

#include <algorithm>
#include <new>

#include "platform/sys/heap.h"
#include "viewer/piece_source.h"

// A limit of 0 or less becomes 1, and the upper bound keeps totals within the 32-bit line numbers.
TPager::TPager(int windowSize, std::int64_t maxLines)
    : maxLines_(std::clamp<std::int64_t>(maxLines, 1, INT32_MAX)),
      window_(std::clamp(windowSize, kMinWindow, kDefaultWindow)) {}

TPager::~TPager() { Release(); }

bool TPager::Open(std::string_view fileName, std::string_view directory, int pageRows, TWorkPoll* poll) {
  auto file = std::make_unique<TFileSource>();
  std::string path = std::string(directory.substr(0, 255)) + std::string(fileName.substr(0, 255));
  if (sys::DosCode e = file->Open(path)) {
    Release();
    fileName_ = fileName.substr(0, 255);
    directory_ = directory.substr(0, 255);
    openError_ = e;
    memError_ = 0;
    window_.ClearIoError();
    return false;
  }
  std::unique_ptr<TBookSource> source = std::move(file);
  const bool utf16 = ReadAsUtf16(source);
  const bool opened = Open(std::move(source), fileName, directory, pageRows, poll);
  if (opened && utf16) encoding_ = enc::TEncoding::Utf16;
  return opened;
}

namespace {
// Decision: a UTF-16 book is converted whole in memory, up to this size; a
// larger one is read as its bytes are (Ctrl-E still chooses a code page).
constexpr std::int64_t kMostUtf16Bytes = 64 << 20;

bool ReadAll(TBookSource& source, std::string& into, std::size_t n) {
  into.resize(n);
  if (source.Seek(0) != 0) return false;
  std::size_t got = 0;
  while (got < n) {
    const std::int64_t r = source.Read(into.data() + got, n - got);
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  into.resize(got);
  return source.Seek(0) == 0;
}
}  // namespace

bool TPager::ReadAsUtf16(std::unique_ptr<TBookSource>& source) {
  const std::int64_t size = source->Size();
  if (size < 2 || size > kMostUtf16Bytes) return false;
  std::string bytes;
  const auto head = static_cast<std::size_t>(std::min<std::int64_t>(size, kDefaultWindow));
  if (!ReadAll(*source, bytes, head) || enc::DetectEncoding(bytes) != enc::TEncoding::Utf16) return false;
  if (!ReadAll(*source, bytes, static_cast<std::size_t>(size))) return false;
  source = std::make_unique<TTextSource>(enc::Utf16ToUtf8(bytes));
  return true;
}

bool TPager::Open(std::unique_ptr<TBookSource> source, std::string_view fileName, std::string_view directory,
                  int pageRows, TWorkPoll* poll) {
  Release();
  fileName_ = fileName.substr(0, 255);
  directory_ = directory.substr(0, 255);
  openError_ = 0;
  memError_ = 0;
  window_.ClearIoError();
  pageRows_ = std::max(pageRows, 1);
  source_ = std::move(source);
  fileSize_ = source_->Size();
  if (fileSize_ < 0) {
    openError_ = kSizeQueryError;
  } else if (Allocate() && (openError_ = DetectEncoding()) == 0) {
    // A CP866 book with CR breaks keeps its lines; in any other, a line too
    // long to be shown whole goes on as further lines.
    openError_ = index_.Count(*source_, window_.Buffer(), window_.WindowSize(), fileSize_, maxLines_, poll,
                              encoding_ == enc::TEncoding::Cp866);
    if (openError_ == 0 && !index_.Pieces().empty()) {
      source_ = std::make_unique<TPieceSource>(std::move(source_), index_.Pieces(), index_.BreakByte());
      fileSize_ += static_cast<std::int64_t>(index_.Pieces().size());
    }
    if (openError_ == 0) {
      totalLines_ = index_.TotalLines();
      window_.Attach(source_.get(), &index_, fileSize_, pageRows_);
      LoadFirstWindow();
      // A failure this early is one of opening: the book is not shown.
      if (window_.IoError() != 0) openError_ = window_.IoError();
    }
  }
  if (openError_ != 0 || memError_ != 0) {
    // Decision: a book that cannot be shown keeps nothing open or allocated.
    window_.ClearIoError();
    Release();
    return false;
  }
  window_.ReportFailuresAs(directory_ + fileName_);
  return true;
}

void TPager::Release() {
  source_.reset();
  window_.Release();
  index_.Release();
  totalLines_ = 0;
  endOfText_ = false;
  encoding_ = enc::TEncoding::Cp866;
  bomLength_ = 0;
}

// The heap is asked again after the text buffer is taken, so the second check sees what is left
// for the tables. A failure here may leave some buffers allocated; Open releases them.
bool TPager::Allocate() {
  const std::int64_t textBytes = std::int64_t{window_.WindowSize()} + 1;
  if (sys::HeapLargestBlock() < textBytes || !window_.AllocateText()) {
    memError_ = 1;
    return false;
  }
  if (sys::HeapLargestBlock() < window_.TableBytes() + TLineIndex::TableBytes() ||
      !window_.AllocateTables() || !index_.Allocate()) {
    memError_ = 2;
    return false;
  }
  return true;
}

// The encoding is told by the book's first 64 KB, read once more for it
// before the counting pass.
sys::DosCode TPager::DetectEncoding() {
  char* buf = window_.Buffer();
  // The fallback code matters when LastError() is 0: returning that would pass for success.
  if (source_->Seek(0) != 0) return source_->LastError() != 0 ? source_->LastError() : kSizeQueryError;
  const auto want = static_cast<std::size_t>(std::min<std::int64_t>(window_.WindowSize(), fileSize_));
  std::size_t got = 0;
  // A read may give fewer bytes than asked, so it repeats until the head is full or the source
  // ends. An empty book gives an empty head.
  while (got < want) {
    const std::int64_t n = source_->Read(buf + got, want - got);
    if (n < 0) return source_->LastError() != 0 ? source_->LastError() : kSizeQueryError;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  const std::string_view head(buf, got);
  encoding_ = enc::DetectEncoding(head);
  bomLength_ = enc::ByteOrderMarkLength(head, enc::TEncoding::Utf8);
  return 0;
}

void TPager::LoadFirstWindow() { window_.LoadAt(0, 0); }

bool TPager::SetLineLimit(int maxLineBytes) {
  if (!window_.Loaded()) return false;
  if (maxLineBytes == MaxLineBytes()) return true;
  const std::int32_t at = FirstLine();
  const bool done = window_.SetLineLimit(maxLineBytes);
  // The buffers may be new and the lines are cut anew: load again from the
  // checkpoint before the line the window was at.
  const TLineIndex::TCheckpoint from = index_.CheckpointAtOrBelow(at);
  // This runs even when the new limit was refused, so the window is filled again in both cases.
  window_.LoadAt(from.offset, from.line);
  MoveTo(at);
  return done;
}

// Only the ranges are checked. The caller must pass a line and offset that belong together, or
// every line number in the window is wrong.
void TPager::LoadWindowAtLine(std::int32_t line, std::int64_t offset) {
  if (!window_.Loaded() || line < 0 || line >= totalLines_ || offset < 0 || offset >= fileSize_) return;
  window_.LoadAt(offset, line);
}

void TPager::MoveTo(std::int32_t line) {
  if (!window_.Loaded() || IoError() != 0 || totalLines_ <= 0) return;
  line = std::clamp<std::int32_t>(line, 0, totalLines_ - 1);
  auto past = [this, line] {
    return static_cast<std::int64_t>(line) >= std::int64_t{FirstLine()} + LineCount();
  };
  // Farther than this, a jump from a checkpoint is cheaper than sliding.
  const std::int64_t far = 2 * std::int64_t{WindowSize()};
  if (line < FirstLine()) {
    const TLineIndex::TCheckpoint* above = index_.CheckpointAbove(line);
    const std::int64_t bufStart = window_.BufStart();
    // The line starts before the checkpoint above it, so this bound shows the least distance back.
    // With a window of 65534 bytes starting at 1000000, a checkpoint at 900000 is within 131068
    // and the window slides; one at 500000 leads to a reload.
    const std::int64_t bound = above != nullptr ? std::min(above->offset, bufStart) : bufStart;
    if (bound >= bufStart - far) {
      while (line < FirstLine() && IoError() == 0) {
        const std::int32_t before = FirstLine();
        SlideBackward();
        // Without progress the loop would never end; the checkpoint load below then takes over.
        if (FirstLine() >= before) break;
      }
    }
    if (line < FirstLine() && IoError() == 0) {
      const TLineIndex::TCheckpoint from = index_.CheckpointAtOrBelow(line);
      window_.LoadAt(from.offset, from.line);
    }
  }
  if (past() && IoError() == 0) {
    const TLineIndex::TCheckpoint from = index_.CheckpointAtOrBelow(line);
    if (from.offset > window_.ReadEnd() + far) window_.LoadAt(from.offset, from.line);
  }
  while (past() && !AtEnd() && IoError() == 0) {
    const std::int32_t before = FirstLine();
    const std::int64_t end = window_.ReadEnd();
    SlideForward();
    if (FirstLine() == before && window_.ReadEnd() == end && !AtEnd())
      break;  // no progress: the file changed
  }
}

void TPager::FetchLines(std::int32_t line, std::vector<std::string>& lines) {
  lines.resize(static_cast<std::size_t>(pageRows_));
  for (auto& s : lines) s.clear();
  // A flag left set by an earlier reader would end the loop before its first row.
  ClearEndOfText();
  if (!window_.Loaded() || IoError() != 0) return;
  for (int r = 0; r < pageRows_ && !endOfText_; ++r) {
    const std::int64_t n = std::int64_t{line} + r;
    if (n < 0) continue;
    if (n >= totalLines_) break;
    const auto ln = static_cast<std::int32_t>(n);
    if (!InWindow(ln)) MoveTo(ln);
    // As soon as the line after the page would fall outside, slide once
    // more, when that keeps the top line.
    if (r == 0 && !AtEnd() && IoError() == 0 && n + pageRows_ + 1 > std::int64_t{FirstLine()} + LineCount() &&
        ln >= FirstLine() && window_.ForwardKeepIndex() <= ln - FirstLine())
      SlideForward();
    // An error blanks the rows already filled too, so a page is never shown in part.
    if (IoError() != 0) {
      for (auto& s : lines) s.clear();
      break;
    }
    if (!InWindow(ln)) break;  // the file changed
    // The row is a copy, as a later row may move the window.
    lines[static_cast<std::size_t>(r)] = GetLine(ln - FirstLine());
    UpdateEndOfText(ln - FirstLine());
  }
  ClearEndOfText();
}

// This may move the window, so views taken from it earlier no longer hold.
std::string TPager::LineAt(std::int32_t n) {
  if (n < 0 || n >= totalLines_) return {};
  MoveTo(n);
  return GetLine(n - FirstLine());
}

std::int64_t TPager::LineStartOffset(std::int32_t n) {
  if (n < 0 || n >= totalLines_) return 0;
  MoveTo(n);
  if (!InWindow(n)) return 0;
  return LineFileOffset(n - FirstLine());
}

std::int32_t TPager::LineAtFileOffset(std::int64_t offset) {
  if (!window_.Loaded() || IoError() != 0 || totalLines_ <= 0) return 0;
  offset = std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(fileSize_ - 1, 0));
  if (offset < LineFileOffset(0) || offset >= window_.ReadEnd()) {
    const TLineIndex::TCheckpoint from = index_.CheckpointAtOrBeforeOffset(offset);
    window_.LoadAt(from.offset, from.line);
  }
  // Until a line of the window starts past it: the line before holds it.
  while (!AtEnd() && IoError() == 0 && LineFileOffset(LineCount() - 1) <= offset) {
    const std::int64_t end = window_.ReadEnd();
    SlideForward();
    if (window_.ReadEnd() == end && !AtEnd()) break;  // no progress: the file changed
  }
  int lo = 0;
  int hi = LineCount() - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (LineFileOffset(mid) <= offset) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return std::min(FirstLine() + lo, totalLines_ - 1);
}
