#include "viewer/search.h"

#include <algorithm>
#include <cstring>

#include "commands/program_commands.h"
#include "library/book_extras.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/views/work_poll.h"
#include "viewer/dialog_rect.h"
#include "viewer/pager.h"

void FoldCp866(const char* from, std::size_t n, char* to) {
  // The index goes through unsigned char, since a negative char would index before the table.
  for (std::size_t k = 0; k < n; ++k)
    to[k] = static_cast<char>(kCp866Capitals[static_cast<unsigned char>(from[k])]);
}

void LoadSearchChoices() { SearchData.YoAsYe = BookExtras.Setting(kYoAsYeSetting) == "on" ? 1 : 0; }

void KeepSearchChoices() { BookExtras.SetSetting(kYoAsYeSetting, SearchData.Yo() ? "on" : "off"); }

namespace {

TSearchLines LinesOf(const TPager& pager, TSearchShown shown) {
  TSearchLines lines;
  if (pager.UnixText()) {
    lines.Break = '\n';
    lines.LfJoinsBreak = false;
  }
  lines.Encoding = shown.Encoding;
  lines.ShownChars = shown.MaxChars;
  if (enc::IsUtf8Bytes(shown.Encoding)) lines.SkipAtStart = static_cast<int>(pager.ByteOrderMark());
  return lines;
}

TScanRead ReadOf(TPager& pager) {
  return [&pager](std::int64_t offset, char* into, std::size_t n) { return pager.ReadRaw(offset, into, n); };
}

}  // namespace

bool FindText(TPager& pager, std::int32_t fromLine, std::string_view text, bool caseSensitive,
              TSearchHit& hit, TWorkPoll* poll, TSearchShown shown, bool yoAsYe) {
  if (fromLine < 0) fromLine = 0;
  if (fromLine >= pager.TotalLines() || pager.IoError() != 0) return false;
  const TSearchLines lines = LinesOf(pager, shown);
  TSearchPattern pattern(text, caseSensitive, lines, yoAsYe);
  if (!pattern.Possible()) return false;
  pager.MoveTo(fromLine);
  const std::int32_t first = pager.FirstLine();
  if (pager.IoError() != 0 || fromLine < first || fromLine >= first + pager.LineCount()) return false;
  const std::int64_t from = pager.LineFileOffset(fromLine - first);
  const TScanRead read = ReadOf(pager);
  const std::int64_t total = pager.FileSize() - from;
  TScanPoll asked;
  if (poll != nullptr) asked = [poll, total](std::int64_t done) { return poll->Continue(done, total); };
  TScanHit found;
  if (ScanForText(pattern, read, from, pager.FileSize(), asked, found) != TScanResult::Found) return false;
  const std::int64_t line = std::int64_t{fromLine} + found.Breaks;
  if (line >= pager.TotalLines()) return false;  // the file changed under us
  hit.Line = static_cast<std::int32_t>(line);
  hit.Pos = found.Match.Pos + 1;
  hit.Len = found.Match.Len;
  // The view goes to the match next: a window that does not hold it yet is
  // put there at once instead of sliding there.
  if (hit.Line >= pager.FirstLine() + pager.LineCount()) pager.LoadWindowAtLine(hit.Line, found.LineStart);
  return true;
}

namespace {

// The first line start in [lo, hi) of the file, or -1 when the bytes there
// all belong to one line that began before lo.
std::int64_t LineStartAfter(TPager& pager, const TSearchLines& lines, std::int64_t lo, std::int64_t hi) {
  char buf[4096];
  for (std::int64_t at = lo; at < hi;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(sizeof buf, hi - at));
    const std::int64_t got = pager.ReadRaw(at, buf, n);
    if (got <= 0) return -1;
    const void* b = std::memchr(buf, lines.Break, static_cast<std::size_t>(got));
    if (b == nullptr) {
      at += got;
      continue;
    }
    std::int64_t start = at + (static_cast<const char*>(b) - buf) + 1;
    if (lines.LfJoinsBreak && start < hi) {
      char next = 0;
      if (pager.ReadRaw(start, &next, 1) == 1 && next == '\n') ++start;
    }
    return start < hi ? start : -1;
  }
  return -1;
}

// Whether the file's last bytes end a line (a break at the very end opens
// no further line).
bool EndsWithBreak(TPager& pager, const TSearchLines& lines) {
  const std::int64_t size = pager.FileSize();
  char tail[2] = {};
  const std::int64_t from = std::max<std::int64_t>(0, size - 2);
  const std::int64_t got = size > 0 ? pager.ReadRaw(from, tail, static_cast<std::size_t>(size - from)) : 0;
  if (got <= 0) return false;
  const char last = tail[got - 1];
  if (last == lines.Break) return true;
  return lines.LfJoinsBreak && last == '\n' && got == 2 && tail[0] == lines.Break;
}

}  // namespace

bool FindTextBack(TPager& pager, std::int32_t beforeLine, std::string_view text, bool caseSensitive,
                  TSearchHit& hit, TWorkPoll* poll, TSearchShown shown, bool yoAsYe) {
  beforeLine = std::min(beforeLine, pager.TotalLines());
  if (beforeLine <= 0 || pager.IoError() != 0) return false;
  const TSearchLines lines = LinesOf(pager, shown);
  TSearchPattern pattern(text, caseSensitive, lines, yoAsYe);
  if (!pattern.Possible()) return false;
  // hi starts book line `line` (or is the file's end, after its last line).
  std::int64_t hi = pager.FileSize();
  std::int64_t line = beforeLine;
  bool hiEndsLine = true;  // the bytes before hi end with a break
  if (beforeLine < pager.TotalLines()) {
    pager.MoveTo(beforeLine);
    const std::int32_t first = pager.FirstLine();
    if (pager.IoError() != 0 || beforeLine < first || beforeLine >= first + pager.LineCount()) return false;
    hi = pager.LineFileOffset(beforeLine - first);
  } else {
    hiEndsLine = EndsWithBreak(pager, lines);
  }
  const std::int64_t total = hi;
  const TScanRead read = ReadOf(pager);
  // Blocks grow from a small first one, so that a match nearby costs
  // little, to a size at which a long run costs few calls.
  constexpr std::int64_t kFirstBlock = 64 * 1024;
  constexpr std::int64_t kLastBlock = 16 * 1024 * 1024;
  std::int64_t block = kFirstBlock;
  while (hi > 0) {
    const std::int64_t lo = std::max<std::int64_t>(0, hi - block);
    const std::int64_t from = lo == 0 ? 0 : LineStartAfter(pager, lines, lo, hi);
    if (pager.IoError() != 0) return false;
    if (from < 0) {
      block = std::min(block * 2, std::max(kLastBlock, hi));  // one long line: take more of it
      continue;
    }
    bool found = false;
    TScanHit last;
    const TScanEach each = [&](const TScanHit& h, std::string_view) {
      last = h;
      found = true;
      return true;
    };
    std::int64_t breaks = 0;
    const TScanResult r = ScanForEach(pattern, read, from, hi, {}, each, &breaks);
    if (r != TScanResult::NotFound) return false;
    // The book lines the block holds: a last line without its break counts.
    const std::int64_t held = breaks + (hiEndsLine ? 0 : 1);
    const std::int64_t firstLine = line - held;
    if (found) {
      const std::int64_t at = firstLine + last.Breaks;
      if (at < 0 || at >= beforeLine) return false;  // the file changed under us
      hit.Line = static_cast<std::int32_t>(at);
      hit.Pos = last.Match.Pos + 1;
      hit.Len = last.Match.Len;
      pager.LoadWindowAtLine(hit.Line, last.LineStart);
      return true;
    }
    line = firstLine;
    hi = from;
    hiEndsLine = true;
    block = std::min(block * 2, kLastBlock);
    if (poll != nullptr && !poll->Continue(total - hi, total)) return false;
  }
  return false;
}

bool FindEveryLine(TPager& pager, std::string_view text, bool caseSensitive, const TEachHit& each,
                   TWorkPoll* poll, TSearchShown shown, bool yoAsYe) {
  if (pager.TotalLines() <= 0 || pager.IoError() != 0) return true;
  TSearchPattern pattern(text, caseSensitive, LinesOf(pager, shown), yoAsYe);
  if (!pattern.Possible()) return true;
  const std::int64_t total = pager.FileSize();
  TScanPoll asked;
  if (poll != nullptr) asked = [poll, total](std::int64_t done) { return poll->Continue(done, total); };
  const std::int32_t lastLine = pager.TotalLines() - 1;
  const TScanEach scanEach = [&](const TScanHit& h, std::string_view line) {
    if (h.Breaks > lastLine) return false;  // the file changed under us
    TSearchHit found;
    found.Line = static_cast<std::int32_t>(h.Breaks);
    found.Pos = h.Match.Pos + 1;
    found.Len = h.Match.Len;
    return each(found, line);
  };
  return ScanForEach(pattern, ReadOf(pager), 0, total, asked, scanEach) == TScanResult::NotFound;
}

TDialog* MakeSearchDialog(TPoint viewSize, std::string_view title) {
  // The view's extent shrunk by 5 columns and 7 rows a side, one row taller
  // for the second check box.
  const TRect r = KeepDialogOnDesktop(TRect(5, 7, viewSize.X - 5, viewSize.Y - 6), {57, 8}, viewSize);
  auto* d = new TDialog(r, title.empty() ? "Поиск"_866 : title);
  const int w = r.Width();
  auto* input = new TInputLine(TRect(2, 2, w - 2, 3), 255);
  d->Insert(input);
  d->Insert(new THistory(TRect(w - 5, 2, w - 2, 3), input, kSearchHistoryId));
  d->Insert(new TCheckBoxes(TRect(2, 4, 22, 5), {std::string("Учесть ~р~егистр"_866)}));
  d->Insert(new TCheckBoxes(TRect(2, 5, 22, 6), {std::string("~Ё~ = Е"_866)}));
  d->Insert(new TButton(TRect(24, 4, 34, 6), "Ok", cmOK, bfDefault));
  d->Insert(new TButton(TRect(36, 4, 46, 6), "Отмена"_866, cmCancel, bfNormal));
  d->Insert(new TButton(TRect(48, 4, 55, 6), "~?~", cmHelp, bfNormal));
  d->HelpCtx = hcFind;
  // The first control, the input line, has the focus.
  return d;
}
