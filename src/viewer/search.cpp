/*
 * Runs a book search by joining the pager to the raw scanner, and builds the dialog that asks for
 * the text. FindText turns the start line into a file offset, lets ScanForText read from there
 * through the pager, and turns the breaks it counted back into a line number. The caller's hit is
 * written only after a match has passed the last check.
 */
#include "viewer/search.h"

#include "commands/program_commands.h"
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

bool FindText(TPager& pager, std::int32_t fromLine, std::string_view text, bool caseSensitive,
              TSearchHit& hit, TWorkPoll* poll, TSearchShown shown) {
  if (fromLine < 0) fromLine = 0;
  if (fromLine >= pager.TotalLines() || pager.IoError() != 0) return false;
  TSearchLines lines;
  if (pager.UnixText()) {
    lines.Break = '\n';
    lines.LfJoinsBreak = false;
  }
  lines.Encoding = shown.Encoding;
  lines.ShownChars = shown.MaxChars;
  if (shown.Encoding == enc::TEncoding::Utf8) lines.SkipAtStart = static_cast<int>(pager.ByteOrderMark());
  TSearchPattern pattern(text, caseSensitive, lines);
  if (!pattern.Possible()) return false;
  pager.MoveTo(fromLine);
  const std::int32_t first = pager.FirstLine();
  if (pager.IoError() != 0 || fromLine < first || fromLine >= first + pager.LineCount()) return false;
  const std::int64_t from = pager.LineFileOffset(fromLine - first);
  const TScanRead read = [&pager](std::int64_t offset, char* into, std::size_t n) {
    return pager.ReadRaw(offset, into, n);
  };
  const std::int64_t total = pager.FileSize() - from;
  TScanPoll asked;
  if (poll != nullptr) asked = [poll, total](std::int64_t done) { return poll->Continue(done, total); };
  TScanHit found;
  // A stopped scan and a read error look the same to the caller as no match.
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

TDialog* MakeSearchDialog(TPoint viewSize) {
  const TRect r = ShrunkViewRect(viewSize, 5, 7, {57, 7});
  auto* d = new TDialog(r, "Поиск"_866);
  const int w = r.Width();
  auto* input = new TInputLine(TRect(2, 2, w - 2, 3), 255);
  // The input line goes in before the check box, matching the field order of
  // TSearchData::Record().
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
