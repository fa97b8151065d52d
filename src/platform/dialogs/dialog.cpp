/*
 * Puts a dialog's keys and endings on top of its window. The controls see each event first,
 * through the window's handler. An Esc they leave re-enters the dialog's own handler as a Cancel
 * command, Enter goes back to them as a broadcast, and an ending command stops the loop that
 * Execute runs.
 */
#include "platform/dialogs/dialog.h"

#include "platform/screen/keys.h"

TDialog::TDialog(const TRect& bounds, std::string_view title) : TWindow(bounds, title, wnNoNumber) {
  GrowMode = 0;
  Flags = wfMove | wfClose;
  Palette = wpGrayWindow;
}

const TPalette* TDialog::GetPalette() const {
  // The grey dialog colours: application entries 32 to 63.
  static const TPalette palette = [] {
    TPalette p;
    // Dialog colour n is application entry n + 31, so an input line's 19 becomes 50.
    for (int i = 32; i <= 63; ++i) p.Bytes().push_back(static_cast<char>(i));
    return p;
  }();
  return &palette;
}

void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  switch (event.What) {
    case evKeyDown:
      if (event.KeyDown.KeyCode == kbEsc) {
        TEvent cancel = TEvent::Command(cmCancel);
        HandleEvent(cancel);
        ClearEvent(event);
      } else if (event.KeyDown.KeyCode == kbEnter) {
        TEvent press = TEvent::Broadcast(cmDefault);
        TWindow::HandleEvent(press);
        ClearEvent(event);
      }
      break;
    case evCommand:
      switch (event.Message.Command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          // Outside a modal loop the command stays uncleared.
          if (State & sfModal) {
            EndModal(event.Message.Command);
            ClearEvent(event);
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

bool TDialog::Valid(std::uint16_t command) {
  if (command == cmCancel) return true;
  return TWindow::Valid(command);
}

std::uint16_t TDialog::Execute() {
  std::uint16_t result = TWindow::Execute();
  if (result != cmCancel) {
    // Sent once the loop has ended, so the history buttons store the final texts.
    TEvent record = TEvent::Broadcast(cmRecordHistory);
    TWindow::HandleEvent(record);
  }
  return result;
}
