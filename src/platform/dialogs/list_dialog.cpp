/*
 * Runs a dialog modally and copies the list's focused index out before deleting the dialog, since
 * the list may go with it; focused is set to -1 first to cover the early returns.
 */
#include "list_dialog.h"

#include "platform/views/application.h"
#include "platform/views/commands.h"
#include "platform/views/desktop.h"

std::uint16_t ExecuteListDialog(TDialog* dialog, const TListViewer& list, int& focused) {
  focused = -1;
  TApplication* app = TApplication::Running;
  if (app == nullptr) {
    delete dialog;
    return cmCancel;
  }
  if (app->ValidView(dialog) == nullptr) return cmCancel;
  TGroup* where = app->DeskTop != nullptr ? static_cast<TGroup*>(app->DeskTop) : static_cast<TGroup*>(app);
  const std::uint16_t result = where->ExecView(dialog);
  focused = list.Range > 0 ? list.Focused : -1;
  delete dialog;
  return result;
}
