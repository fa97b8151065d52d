// The dialog that lists lines of the book to jump to (the contents, every
// match): a list over the view's extent less 5 columns a side, 2 rows at
// the top and 4 at the bottom, a row for a note under it, and the buttons
// Ok, Отмена and ~?~ in the bottom row. Dialog coordinates.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "viewer/match_list.h"

inline constexpr TPoint kLinesDialogMin{40, 8};

class TLinesDialog : public TDialog {
 public:
  // `note` is shown under the list when not empty (CP866).
  TLinesDialog(const TRect& bounds, std::string_view title, std::uint16_t helpCtx, std::string_view note);

  TMatchList* List;
};

// The dialog for a view of viewSize, in desktop coordinates.
TRect LinesDialogBounds(TPoint viewSize, TPoint desktopSize);

// Runs the dialog over `rows` with row `focused` focused; the chosen row, or
// -1 when the dialog was cancelled or no application runs.
int ChooseLine(TLinesDialog* dialog, std::vector<TListRow> rows, int focused);
