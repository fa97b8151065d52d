// A dialog: a grey window without a number that holds controls at
// dialog-local coordinates and normally runs modally. Esc and the close
// icon end it with Cancel, Enter presses the default button, and the
// commands OK, Cancel, Yes and No end the modal loop. Ending with anything
// but Cancel first asks every control whether it is valid (a validator
// keeps the dialog open) and then records the input lines in their
// history lists.
#pragma once

#include <string_view>

#include "platform/views/window.h"

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view title);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;
  std::uint16_t Execute() override;
};
