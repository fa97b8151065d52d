// The book view's ways through a long book beyond lines and bookmarks: the
// contents (F2), every match in one list (Ctrl-F7) and the search
// backwards (Alt-F7). Each jump leaves the old top line on the back history.
#include <algorithm>

#include "commands/program_commands.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/progress_box.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "viewer/book_view.h"
#include "viewer/find_all.h"
#include "viewer/lines_dialog.h"
#include "viewer/search.h"

namespace {

TPoint DesktopSize(const TApplication& app) { return app.DeskTop != nullptr ? app.DeskTop->Size : app.Size; }

}  // namespace

void TBookView::SetOwnHeadings(std::vector<THeading> headings) {
  Contents = TBookContents{};
  Contents.Known = true;
  Contents.Headings = std::move(headings);
  // Given, not found: never looked for again.
  Contents.FileSize = -2;
}

void TBookView::ShowContents() {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return;
  // A structured book's own headings; its made text is not looked through.
  if (Format() != formats::TFormat::None && !Contents.Known) SetOwnHeadings(GivenHeadings(Headings()));
  const bool given = Contents.Known && Contents.FileSize == -2;
  const bool sameText = Contents.FileSize == Pager.FileSize() && Contents.TotalLines == TotalLines() &&
                        Contents.Encoding == encoding_;
  // A stopped look is begun again; so is one made in another text.
  if (!given && (!Contents.Known || Contents.Partial || !sameText)) {
    Contents = TBookContents{};
    Contents.FileSize = Pager.FileSize();
    Contents.TotalLines = TotalLines();
    Contents.Encoding = encoding_;
    {
      TProgressBox progress("Содержание"_866, FileName());
      TLineForm form = LineForm();
      Contents.Partial = !FindTextHeadings(Pager, form, Contents.Headings, &progress);
    }
    Contents.Known = true;
    DrawFlag = false;
    DrawView();  // the window goes back where the look left it
  }
  if (Contents.Headings.empty()) {
    if (!Contents.Partial) MessageBox("Оглавление не найдено"_866, mfInformation | mfOKButton);
    return;
  }
  auto* dialog =
      new TLinesDialog(LinesDialogBounds(Size, DesktopSize(*app)), "Содержание"_866, hcContents,
                       Contents.Partial ? "Поиск прерван, оглавление неполное"_866 : std::string_view{});
  const int chosen =
      ChooseLine(dialog, ContentsRows(Contents.Headings), HeadingOfLine(Contents.Headings, TopLine()));
  if (chosen < 0 || chosen >= static_cast<int>(Contents.Headings.size())) return;
  const std::int32_t line = std::min(Contents.Headings[static_cast<std::size_t>(chosen)].Line, MaxTop());
  if (line == TopLine() && TopOffset() == 0) return;
  PushHistory(TopLine(), TopOffset());
  MoveAndDraw(line);
}

void TBookView::FindAll() {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return;
  TDataRecord record = SearchData.Record();
  if (app->ExecuteDialog(MakeSearchDialog(Size, "Найти все"_866), &record) != cmOK) return;
  KeepSearchChoices();
  TFoundLines found;
  {
    TProgressBox progress("Поиск"_866, FileName());
    const std::size_t bom = enc::IsUtf8Bytes(encoding_) ? Pager.ByteOrderMark() : 0;
    FindAllLines(Pager, SearchData.Text, SearchData.MatchCase(), SearchData.Yo(),
                 {encoding_, LineForm().MaxChars}, LineForm(), bom, &progress, found);
  }
  SearchFailed = found.Rows.empty();
  DrawFlag = false;
  DrawView();
  if (found.Rows.empty()) {
    if (!found.Partial) MessageBox("Текст не найден"_866, mfInformation | mfOKButton);
    return;
  }
  auto* dialog = new TLinesDialog(LinesDialogBounds(Size, DesktopSize(*app)), "Найдено"_866, hcFindAll,
                                  FoundNote(found));
  const int chosen = ChooseLine(dialog, std::move(found.Rows), 0);
  if (chosen < 0 || chosen >= static_cast<int>(found.Hits.size())) return;
  const TSearchHit& hit = found.Hits[static_cast<std::size_t>(chosen)];
  const std::int32_t top = TopLine();
  const std::int32_t offset = TopOffset();
  ShowMatch(hit.Line, hit.Pos - 1, hit.Len);
  PushFoundHistory(top, offset);
}

void TBookView::FindBack() {
  if (SearchData.Text.empty() || TopLine() <= 0) return;
  TSearchHit hit;
  bool found = false;
  {
    TProgressBox progress("Поиск"_866, FileName());
    found = FindTextBack(Pager, TopLine(), SearchData.Text, SearchData.MatchCase(), hit, &progress,
                         {encoding_, LineForm().MaxChars}, SearchData.Yo());
  }
  if (!found) {
    // Nothing earlier: the view stays, and so does what Find next may do.
    DrawFlag = false;
    DrawView();
    return;
  }
  const std::int32_t top = TopLine();
  const std::int32_t offset = TopOffset();
  ShowMatch(hit.Line, hit.Pos - 1, hit.Len);
  SearchFailed = false;
  PushFoundHistory(top, offset);
}
