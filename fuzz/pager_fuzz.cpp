// Any bytes as a book, read through a small window in any order of jumps
// and slides: every line the pager gives equals the line of a plain split
// of the whole file (CR ends a line, an LF right after it belongs to the
// break, a lone LF is a character; a book without any CR but with an LF
// breaks at each LF; a final break opens no line, texts cut to 255 bytes).
// A book that shrinks while open must not crash the pager. A UTF-16 book on
// disk (a byte-order mark) is read as its UTF-8 text, so the split is of that
// text.
//
// Input: window, page rows, flags, operation count, 3 bytes per operation,
// then the book's bytes (repeated to reach several windows). Flags: 1 on
// disk, 0x0E repeats, 0x10 cut after opening, 0x20 a low line limit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/encoding.h"
#include "viewer/pager.h"

namespace {

std::vector<std::string> NaiveLines(std::string_view text) {
  const bool unix = text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos;
  const char brk = unix ? '\n' : '\r';
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != brk) {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, std::min<std::size_t>(i - start, 255)));
    ++i;
    if (!unix && i < text.size() && text[i] == '\n') ++i;
    start = i;
  }
  if (start < text.size() || lines.empty())
    lines.emplace_back(text.substr(start, std::min<std::size_t>(text.size() - start, 255)));
  return lines;
}

// Bytes in memory; Shrink() cuts them as a file cut by someone else.
class TMemorySource : public TBookSource {
 public:
  explicit TMemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  sys::DosCode Seek(std::int64_t offset) override {
    pos_ = offset;
    return 0;
  }
  std::int64_t Read(void* buf, std::size_t n) override {
    if (pos_ >= static_cast<std::int64_t>(bytes_.size())) return 0;
    std::size_t take = std::min(n, bytes_.size() - static_cast<std::size_t>(pos_));
    std::memcpy(buf, bytes_.data() + pos_, take);
    pos_ += static_cast<std::int64_t>(take);
    return static_cast<std::int64_t>(take);
  }
  sys::DosCode LastError() const override { return 0; }
  void Shrink(std::size_t to) { bytes_.resize(std::min(to, bytes_.size())); }

 private:
  std::string bytes_;
  std::int64_t pos_ = 0;
};

std::string TempBook() {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  return std::string(dir) + "kp_pager_fuzz_" + std::to_string(getpid()) + ".txt";
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int window = data[0] == 255 ? TPager::kDefaultWindow : TPager::kMinWindow + data[0] * 7;
  const int rows = 1 + data[1] % 60;
  const std::uint8_t flags = data[2];
  const bool onDisk = (flags & 1) != 0;
  const int repeat = 1 + ((flags >> 1) & 7);
  const bool shrinks = (flags & 0x10) != 0;
  const std::size_t ops = data[3] % 64;
  std::size_t pos = 4;
  const std::uint8_t* opBytes = data + pos;
  const std::size_t opCount = std::min(ops, (size - pos) / 3);
  pos += opCount * 3;
  std::string text;
  for (int r = 0; r < repeat; ++r) text.append(reinterpret_cast<const char*>(data + pos), size - pos);
  // The pager finds UTF-16 from the head of a file it opens by name.
  const bool utf16 = onDisk && enc::DetectEncoding(std::string_view(text).substr(
                                   0, TPager::kDefaultWindow)) == enc::TEncoding::Utf16;
  const std::vector<std::string> naive = NaiveLines(utf16 ? enc::Utf16ToUtf8(text) : text);
  const auto total = static_cast<std::int32_t>(naive.size());

  // Now and then a low line limit, to reach the refusal of too long a book.
  const std::int64_t maxLines = (flags & 0x20) != 0 ? 1 + data[1] : INT32_MAX;
  TPager pager(window, maxLines);
  TMemorySource* memory = nullptr;
  bool opened = false;
  static const std::string path = TempBook();
  if (onDisk) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    const std::size_t slash = path.rfind('/');
    opened = pager.Open(path.substr(slash + 1), path.substr(0, slash + 1), rows);
  } else {
    auto source = std::make_unique<TMemorySource>(text);
    memory = source.get();
    opened = pager.Open(std::move(source), "FUZZ.TXT", "/", rows);
  }
  Check(opened == (total <= maxLines));
  if (!opened) {
    Check(pager.OpenError() == kTooManyLinesError);
    return 0;
  }
  Check(pager.TotalLines() == total);
  if (shrinks) {
    const std::size_t keep = opCount > 0 ? opBytes[1] * 16u : 0;
    if (memory != nullptr)
      memory->Shrink(keep);
    else if (truncate(path.c_str(), static_cast<off_t>(std::min(keep, text.size()))) != 0)
      return 0;
  }
  const bool exact = !shrinks;

  auto lineOf = [total](std::uint16_t arg) { return static_cast<std::int32_t>(arg % (total + 10)) - 5; };
  auto naiveAt = [&](std::int64_t n) {
    return n >= 0 && n < total ? naive[static_cast<std::size_t>(n)] : std::string();
  };
  auto checkWindow = [&] {
    Check(pager.LineCount() >= 1);
    for (int i = 0; i < pager.LineCount(); ++i) {
      std::string_view got = pager.LineText(i);
      Check(got.size() <= 255);
      if (exact) Check(got == naiveAt(std::int64_t{pager.FirstLine()} + i));
    }
  };
  checkWindow();
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < opCount; ++k) {
    const std::uint8_t kind = opBytes[3 * k] % 7;
    const auto arg = static_cast<std::uint16_t>(opBytes[3 * k + 1] | (opBytes[3 * k + 2] << 8));
    switch (kind) {
      case 0:
      case 1: {  // a page, anywhere, or near the end
        const std::int32_t line = kind == 0 ? lineOf(arg) : total - (arg % (rows + 3));
        pager.FetchLines(line, lines);
        Check(lines.size() == static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
          Check(lines[static_cast<std::size_t>(r)].size() <= 255);
          if (exact) Check(lines[static_cast<std::size_t>(r)] == naiveAt(std::int64_t{line} + r));
        }
        Check(!pager.EndOfText());
        break;
      }
      case 2: {
        const std::int32_t line = lineOf(arg);
        const std::string got = pager.LineAt(line);
        if (exact) Check(got == naiveAt(line));
        break;
      }
      case 3:
        pager.SlideForward();
        checkWindow();
        break;
      case 4:
        pager.SlideBackward();
        checkWindow();
        break;
      case 5: {
        const std::int32_t line = lineOf(arg);
        if (line >= 0 && line < total) {
          pager.MoveTo(line);
          if (exact) Check(line >= pager.FirstLine() && line < pager.FirstLine() + pager.LineCount());
        }
        checkWindow();
        break;
      }
      default: {  // the search's way: GetLine along the window until EndOfText
        for (int i = 0; i <= pager.LineCount(); ++i) {
          const bool before = pager.EndOfText();
          const std::string got = pager.GetLine(i);
          if (before)
            Check(got.empty());
          else if (exact && i < pager.LineCount())
            Check(got == naiveAt(std::int64_t{pager.FirstLine()} + i));
        }
        break;
      }
    }
  }
  return 0;
}
