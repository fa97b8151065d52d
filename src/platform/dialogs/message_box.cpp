#include "platform/dialogs/message_box.h"

#include <algorithm>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/static_text.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"

namespace {
constexpr int kWidth = 40;
constexpr int kMinHeight = 9;
constexpr int kButtonWidth = 10;
}  // namespace

std::uint16_t MessageBox(std::string_view text, std::uint16_t options) {
  TApplication* app = TApplication::Running;
  if (app == nullptr) return cmCancel;
  static const std::string_view titles[] = {"Внимание"_866, "Ошибка"_866, "Информация"_866,
                                            "Подтвержден"_866};
  struct TButtonKind {
    std::uint16_t Flag;
    std::string_view Title;
    std::uint16_t Command;
  };
  static const TButtonKind kinds[] = {
      {mfYesButton, "~Y~es", cmYes},
      {mfNoButton, "~N~o", cmNo},
      {mfOKButton, "O~k~", cmOK},
      {mfCancelButton, "Cancel", cmCancel},
  };

  TRect area = app->DeskTop != nullptr ? app->DeskTop->GetExtent() : app->GetExtent();
  // A long text makes the box taller rather than being cut, as far as the
  // desktop allows.
  int textWidth = kWidth - 5;
  int lines = static_cast<int>(WrapText(text, textWidth).size());
  int height = std::clamp(lines + 6, kMinHeight, std::max(kMinHeight, area.Height()));
  TRect r(0, 0, kWidth, height);
  r.Move((area.Width() - kWidth) / 2, (area.Height() - height) / 2);
  auto* dialog = new TDialog(r, titles[options & 0x3]);
  // Centred again when the terminal changes size under it.
  dialog->Options |= ofCentered;
  dialog->Insert(new TStaticText(TRect(3, 2, kWidth - 2, height - 3), text));

  std::vector<TButton*> buttons;
  int total = -2;
  for (const TButtonKind& k : kinds) {
    if ((options & k.Flag) == 0) continue;
    buttons.push_back(new TButton(TRect(0, 0, kButtonWidth, 2), k.Title, k.Command, bfNormal));
    total += kButtonWidth + 2;
  }
  int x = (kWidth - total) / 2;
  for (TButton* b : buttons) {
    b->SetBounds(TRect(x, height - 3, x + kButtonWidth, height - 1));
    dialog->Insert(b);
    x += kButtonWidth + 2;
  }
  // The first button has the focus, so Enter presses it. The box does not
  // pass the low-memory check that other dialogs pass: it is how the lack
  // of memory is reported, and a refused box would report it again for ever.
  TGroup* where = app->DeskTop != nullptr ? static_cast<TGroup*>(app->DeskTop) : app;
  std::uint16_t result = where->ExecView(dialog);
  delete dialog;
  return result;
}

std::string FormatText(std::string_view format, std::initializer_list<TFormatArg> args) {
  std::string out;
  const TFormatArg* next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out.push_back(c);
      continue;
    }
    char d = format[i + 1];
    if (d == '%') {
      out.push_back('%');
      ++i;
    } else if ((d == 'd' || d == 's') && next != args.end()) {
      if (const auto* n = std::get_if<long long>(next)) {
        out += std::to_string(*n);
      } else {
        out += std::get<std::string_view>(*next);
      }
      ++next;
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}
