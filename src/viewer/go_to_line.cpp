#include "viewer/go_to_line.h"

#include <algorithm>
#include <string>

#include "commands/program_commands.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/validator.h"
#include "platform/text/cp866.h"
#include "viewer/dialog_rect.h"

TDialog* MakeGoToLineDialog(TPoint viewSize, std::int32_t maxTop) {
  const int digits = static_cast<int>(std::to_string(std::max<std::int32_t>(maxTop, 0)).size());
  // The seven-cell field shows five characters beside its arrow cells; a
  // longer greatest number widens it (and the dialog when it must), so the
  // number typed or shown is never half hidden.
  const int fieldWidth = std::max(7, digits + 2);
  const TRect r = ShrunkViewRect(viewSize, 22, 7, {std::max(33, 19 + fieldWidth + 2), 7});
  auto* d = new TDialog(r, "Перейти к..."_866);
  auto* input = new TInputLine(TRect(19, 2, 19 + fieldWidth, 3), std::max(6, digits),
                               new TRangeValidator(0, std::max(maxTop, 0)));
  d->Insert(input);
  // The hot letter is the Latin c.
  d->Insert(new TLabel(TRect(4, 2, 17, 3), "Номер ~c~троки"_866, input));
  d->Insert(new TButton(TRect(2, 4, 10, 6), "~O~k", cmOK, bfDefault));
  d->Insert(new TButton(TRect(12, 4, 22, 6), "Отмена"_866, cmCancel, bfNormal));
  d->Insert(new TButton(TRect(24, 4, 31, 6), "~?~", cmHelp, bfNormal));
  d->HelpCtx = hcGoToLine;
  return d;
}
