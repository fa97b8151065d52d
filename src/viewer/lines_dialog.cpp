/*
 * Builds a dialog whose parts are placed from its own size, then runs it over rows supplied by the
 * caller. ChooseLine fills the list first and focuses second, because NewList puts the focus back
 * on row 0.
 */
#include "viewer/lines_dialog.h"

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog_placement.h"
#include "platform/dialogs/list_dialog.h"
#include "platform/dialogs/static_text.h"
#include "platform/text/cp866.h"
#include "platform/views/scroll_bar.h"

TLinesDialog::TLinesDialog(const TRect& bounds, std::string_view title, std::uint16_t helpCtx,
                           std::string_view note)
    : TDialog(bounds, title) {
  const int w = Size.X;
  const int h = Size.Y;
  auto* bar = new TScrollBar(TRect(w - 2, 1, w - 1, h - 4));
  Insert(bar);
  List = new TMatchList(TRect(1, 1, w - 2, h - 4), bar);
  Insert(List);
  if (!note.empty()) Insert(new TStaticText(TRect(2, h - 4, w - 2, h - 3), note));
  Insert(new TButton(TRect(1, h - 3, 13, h - 1), "Ok"_866, cmOK, bfDefault));
  Insert(new TButton(TRect(15, h - 3, 27, h - 1), "Отмена"_866, cmCancel, bfNormal));
  Insert(new TButton(TRect(29, h - 3, 36, h - 1), "~?~"_866, cmHelp, bfNormal));
  HelpCtx = helpCtx;
}

// An 80 by 25 view asks for columns 5 to 75 and rows 2 to 21, before KeepDialogOnDesktop applies
// the minimum size and the desktop.
TRect LinesDialogBounds(TPoint viewSize, TPoint desktopSize) {
  return KeepDialogOnDesktop(TRect(5, 2, viewSize.X - 5, viewSize.Y - 4), kLinesDialogMin, desktopSize);
}

int ChooseLine(TLinesDialog* dialog, std::vector<TListRow> rows, int focused) {
  dialog->List->NewList(std::move(rows));
  dialog->List->FocusItemNum(focused);
  // Stays -1 unless the dialog run sets it.
  int chosen = -1;
  if (ExecuteListDialog(dialog, *dialog->List, chosen) != cmOK) return -1;
  return chosen;
}
