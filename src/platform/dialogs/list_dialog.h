// Running a dialog that holds a list, for callers that need the focused item
// after the dialog is gone.
#pragma once

#include <cstdint>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/list_viewer.h"

// Runs dialog as the application's ExecuteDialog does (without a data
// record) and reads list's focused item, or -1 for an empty list, before the
// dialog is deleted. cmCancel when no application runs or the dialog was
// refused.
std::uint16_t ExecuteListDialog(TDialog* dialog, const TListViewer& list, int& focused);
