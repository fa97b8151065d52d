// A label: the caption of another control. Its hot letter (Alt with the key,
// or the plain Latin key when the focused control does not take it) and a
// click focus the linked control; it is drawn highlighted while that
// control has the focus. View-local coordinates.
#pragma once

#include "platform/dialogs/static_text.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view text, TView* link);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  TView* Link;
  bool Light = false;

 private:
  void FocusLink(TEvent& event);
};
