// A push button: a title with a hot letter on a bar with a shadow to its
// right and below. Pressing it (Space or Enter while focused, Enter on the
// default button, Alt with the hot letter's key anywhere in the dialog, the
// plain Latin key when the focused control does not take it, a click)
// issues its command as a command event; a button whose command is
// disabled is drawn dimmed and cannot be pressed. While a button other than
// the default has the focus, it takes over the default role.
// View-local coordinates: the bar is Size.X - 1 by Size.Y - 1.
#pragma once

#include <string>
#include <string_view>

#include "platform/views/view.h"

enum : std::uint8_t {
  bfNormal = 0x00,
  bfDefault = 0x01,
  bfLeftJust = 0x02,
  bfBroadcast = 0x04,  // the command goes to the owner as a broadcast
};

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  virtual void Press();
  // Takes (or gives back) the default role from the dialog's default
  // button, as a focused button does.
  void MakeDefault(bool enable);

  std::string Title;
  std::uint16_t Command;
  std::uint8_t Flags;
  bool AmDefault;

 private:
  void DrawState(bool down);
  void TrackClick(TEvent& event);
};
