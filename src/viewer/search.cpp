#include "viewer/search.h"

#include <cstring>
#include <vector>

#include "commands/program_commands.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "viewer/dialog_rect.h"
#include "viewer/pager.h"

void FoldCp866(const char* from, std::size_t n, char* to) {
  // Arithmetic rather than a table, so that the compiler can fold many
  // bytes at a time: a..z and а..п move down by 32, р..я by 80.
  for (std::size_t k = 0; k < n; ++k) {
    const auto b = static_cast<unsigned char>(from[k]);
    unsigned char d =
        (static_cast<unsigned char>(b - 'a') < 26 || static_cast<unsigned char>(b - 0xA0) < 16) ? 32 : 0;
    if (static_cast<unsigned char>(b - 0xE0) < 16) d = 80;
    to[k] = static_cast<char>(static_cast<unsigned char>(b - d));
  }
}

namespace {

// Finds the pattern by its rarest byte: memchr runs far faster than a
// substring search while candidates are rare. When they are not (a pattern
// of common bytes), the scan falls back to memmem for good.
class TNeedle {
 public:
  TNeedle(std::string_view pattern, std::string_view sample) : pattern_(pattern) {
    std::size_t counts[256] = {};
    for (char c : sample) ++counts[static_cast<unsigned char>(c)];
    for (std::size_t i = 1; i < pattern.size(); ++i)
      if (counts[static_cast<unsigned char>(pattern[i])] < counts[static_cast<unsigned char>(pattern[rare_])])
        rare_ = i;
  }

  // The first occurrence in [from, end), or nullptr.
  const char* Find(const char* from, const char* end) {
    const std::size_t len = pattern_.size();
    if (end - from < static_cast<std::ptrdiff_t>(len)) return nullptr;
    if (byMemmem_)
      return static_cast<const char*>(
          memmem(from, static_cast<std::size_t>(end - from), pattern_.data(), len));
    const char rareByte = pattern_[rare_];
    const char* last = end - len;  // the last possible start
    const char* at = from;
    while (at <= last) {
      const void* p = std::memchr(at + rare_, rareByte, static_cast<std::size_t>(last - at) + 1);
      if (p == nullptr) return nullptr;
      const char* start = static_cast<const char*>(p) - rare_;
      if (std::memcmp(start, pattern_.data(), len) == 0) return start;
      scanned_ += start + 1 - at;
      at = start + 1;
      if (++candidates_ > 64 && candidates_ * 16 > scanned_) {
        byMemmem_ = true;
        return Find(at, end);
      }
    }
    return nullptr;
  }

 private:
  std::string_view pattern_;
  std::size_t rare_ = 0;
  bool byMemmem_ = false;
  std::ptrdiff_t candidates_ = 0;
  std::ptrdiff_t scanned_ = 0;
};

// The first hit in [hay, hay + n) that lies inside the text of one window
// line; `base` is hay's offset in the window.
bool ScanWindow(const TPager& pager, const char* hay, std::size_t n, int base, TNeedle& needle,
                std::size_t len, TSearchHit& hit) {
  const char* end = hay + n;
  const char* from = hay;
  while (const char* m = needle.Find(from, end)) {
    const int pos = base + static_cast<int>(m - hay);
    const int line = pager.LineOfOffset(pos);
    const int start = pager.LineStart(line);
    const std::size_t shown = pager.LineText(line).size();
    // A hit may run over the LF of a CR LF break into the next line.
    if (pos >= start && static_cast<std::size_t>(pos - start) + len <= shown) {
      hit.Line = pager.FirstLine() + line;
      hit.Pos = pos - start + 1;
      return true;
    }
    from = m + 1;
  }
  return false;
}

}  // namespace

bool FindText(TPager& pager, std::int32_t fromLine, std::string_view text, bool caseSensitive,
              TSearchHit& hit) {
  // No line's text holds a CR or is longer than 255 bytes.
  if (text.empty() || text.size() > static_cast<std::size_t>(TPager::kMaxLineText) ||
      text.find('\r') != std::string_view::npos)
    return false;
  if (fromLine < 0) fromLine = 0;
  if (fromLine >= pager.TotalLines()) return false;
  std::string pattern(text);
  if (!caseSensitive) FoldCp866(pattern.data(), pattern.size(), pattern.data());

  std::vector<char> folded;
  std::int32_t next = fromLine;
  pager.MoveTo(next);
  std::string sample(pager.WindowText().substr(0, 16384));
  if (!caseSensitive) FoldCp866(sample.data(), sample.size(), sample.data());
  TNeedle needle(pattern, sample);
  for (;;) {
    if (pager.IoError() != 0) return false;
    const std::int32_t first = pager.FirstLine();
    const int count = pager.LineCount();
    if (next < first || next >= first + count) return false;  // the file changed under us
    const std::string_view window = pager.WindowText();
    const int base = pager.LineStart(next - first);
    const char* hay = window.data() + base;
    const std::size_t n = window.size() - static_cast<std::size_t>(base);
    if (!caseSensitive) {
      folded.resize(n);
      FoldCp866(hay, n, folded.data());
      hay = folded.data();
    }
    if (ScanWindow(pager, hay, n, base, needle, pattern.size(), hit)) return true;
    if (pager.AtEnd()) return false;
    // The slide keeps the window's last lines; the last one is looked at
    // again in case the window's end cut it.
    next = first + count - 1;
    pager.SlideForward();
    if (pager.FirstLine() == first && pager.LineCount() == count && !pager.AtEnd()) return false;
  }
}

TDialog* MakeSearchDialog(TPoint viewSize) {
  const TRect r = ShrunkViewRect(viewSize, 5, 7, {57, 7});
  auto* d = new TDialog(r, "Поиск"_866);
  const int w = r.Width();
  auto* input = new TInputLine(TRect(2, 2, w - 2, 3), 255);
  d->Insert(input);
  d->Insert(new THistory(TRect(w - 5, 2, w - 2, 3), input, kSearchHistoryId));
  d->Insert(new TCheckBoxes(TRect(2, 4, 22, 5), {std::string("Учесть ~р~егистр"_866)}));
  d->Insert(new TButton(TRect(24, 4, 34, 6), "Ok", cmOK, bfDefault));
  d->Insert(new TButton(TRect(36, 4, 46, 6), "Отмена"_866, cmCancel, bfNormal));
  d->Insert(new TButton(TRect(48, 4, 55, 6), "~?~", cmHelp, bfNormal));
  d->HelpCtx = hcFind;
  // The first control, the input line, has the focus.
  return d;
}
