#include "bookmarks/bookmark_commands.h"

#include <memory>
#include <utility>
#include <vector>

#include "commands/program_commands.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog_placement.h"
#include "platform/dialogs/list_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/scroll_bar.h"

namespace {

TPoint DesktopSize(const TApplication& app) { return app.DeskTop != nullptr ? app.DeskTop->Size : app.Size; }

TRect Inset(TPoint viewSize, int left, int top, int right, int bottom) {
  return TRect(left, top, viewSize.X - right, viewSize.Y - bottom);
}

}  // namespace

// The rectangles follow the book view, as desktop coordinates. A view too
// small for the controls (a narrow or short window) still gets a dialog of
// the controls' extent, moved back onto the desktop where needed.
TRect NewBookmarkDialogBounds(TPoint viewSize, TPoint desktopSize) {
  return KeepDialogOnDesktop(Inset(viewSize, 8, 7, 8, 7), kNewBookmarkDialogMin, desktopSize);
}

TRect BookmarkListDialogBounds(TPoint viewSize, TPoint desktopSize) {
  return KeepDialogOnDesktop(Inset(viewSize, 5, 2, 5, 4), kBookmarkListDialogMin, desktopSize);
}

TNewBookmarkDialog::TNewBookmarkDialog(const TRect& bounds) : TDialog(bounds, "Новая закладка"_866) {
  const int w = Size.X;
  NameLine = new TInputLine(TRect(2, 2, w - 2, 3), static_cast<int>(kBookmarkNameMax));
  Insert(NameLine);
  Insert(new TButton(TRect(1, 4, 13, 6), "~O~k"_866, cmOK, bfDefault));
  Insert(new TButton(TRect(15, 4, 27, 6), "Отмена"_866, cmCancel, bfNormal));
  Insert(new TButton(TRect(29, 4, 36, 6), "~?~"_866, cmHelp, bfNormal));
}

TBookmarkListDialog::TBookmarkListDialog(const TRect& bounds) : TDialog(bounds, "Список закладок"_866) {
  const int w = Size.X;
  const int h = Size.Y;
  auto* bar = new TScrollBar(TRect(w - 2, 1, w - 1, h - 4));
  Insert(bar);
  List = new TListBox(TRect(1, 1, w - 2, h - 4), bar);
  Insert(List);
  Insert(new TButton(TRect(1, h - 3, 13, h - 1), "Ok"_866, cmOK, bfDefault));
  Insert(new TButton(TRect(15, h - 3, 27, h - 1), "Отмена"_866, cmCancel, bfNormal));
  Insert(new TButton(TRect(29, h - 3, 36, h - 1), "~?~"_866, cmHelp, bfNormal));
  HelpCtx = hcBookmarkList;
}

std::string BookmarkListLine(int position, const TBookmark& bookmark) {
  std::string number = std::to_string(position);
  std::string line(number.size() < 3 ? 3 - number.size() : 0, ' ');
  line += number;
  line += ". ";
  line += bookmark.Name;
  return line;
}

void NewBookmark(TBookmarkTarget& view) {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return;
  // A longer list could not be stored whole; tell the user before a name
  // is typed for nothing.
  if (view.Bookmarks().Count() >= kBookmarkListMax) {
    app->OutOfMemory();
    return;
  }
  auto* dialog = new TNewBookmarkDialog(NewBookmarkDialogBounds(view.ViewSize(), DesktopSize(*app)));
  std::string& text = view.SearchText();
  text.clear();
  TDataRecord data{&text};
  if (app->ExecuteDialog(dialog, &data) != cmOK) return;
  if (!text.empty()) {
    auto mark = std::make_unique<TBookmark>(view.TopLine(), text);
    mark->Offset = view.TopOffset();
    view.Bookmarks().Insert(std::move(mark));
  }
  view.Redraw();
}

void ShowBookmarkList(TBookmarkTarget& view) {
  TBookmarkList& marks = view.Bookmarks();
  TApplication* app = TApplication::Running;
  if (marks.Empty() || app == nullptr) return;
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(marks.Count()));
  for (int i = 0; i < marks.Count(); ++i) {
    const TBookmark* mark = marks.At(i);
    lines.push_back(mark != nullptr ? BookmarkListLine(i + 1, *mark) : std::string());
  }
  auto* dialog = new TBookmarkListDialog(BookmarkListDialogBounds(view.ViewSize(), DesktopSize(*app)));
  dialog->List->NewList(std::move(lines));
  int focused = -1;
  if (ExecuteListDialog(dialog, *dialog->List, focused) != cmOK) return;
  const TBookmark* chosen = marks.At(focused);
  // A line past the end (the book got shorter) or before the start (a
  // damaged state file) is ignored: the view stays where it was.
  if (chosen == nullptr || chosen->Line < 0 || chosen->Line > view.MaxTop()) return;
  // No history entry: Back still returns to the place saved before.
  view.ScrollToPlace(chosen->Line, chosen->Offset);
  view.Redraw();
}

const TBookmark* CurrentBookmark(const TBookmarkTarget& view) {
  // 64-bit bounds: a page at the end of a huge book must not wrap around.
  const std::int64_t top = view.TopLine();
  const std::int64_t last = view.LastShownLine();
  for (const auto& mark : view.Bookmarks())
    if (mark && mark->Line >= top && mark->Line <= last) return mark.get();
  return nullptr;
}

void ShowCurrentBookmark(TBookmarkTarget& view) {
  if (const TBookmark* mark = CurrentBookmark(view)) MessageBox(mark->Name, mfInformation | mfOKButton);
}
