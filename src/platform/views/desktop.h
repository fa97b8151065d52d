// The desktop: the group between the menu bar and the status line that
// holds the windows over a patterned background.
#pragma once

#include "platform/views/group.h"

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, std::uint8_t pattern);
  void Draw() override;
  const TPalette* GetPalette() const override;

  std::uint8_t Pattern;
};

class TDeskTop : public TGroup {
 public:
  static constexpr std::uint8_t kDefaultPattern = 0xB0;  // ░

  explicit TDeskTop(const TRect& bounds);
  void HandleEvent(TEvent& event) override;

  TBackground* Background = nullptr;
};
