// A scroll bar: a one-cell-wide strip with an arrow at each end, a page
// area between them and a thumb that shows Value within [Min, Max].
// Vertical when it is one column wide, otherwise horizontal. Every change
// of Value is broadcast to the owner as cmScrollBarChanged with the bar as
// InfoPtr. View-local coordinates.
#pragma once

#include <array>

#include "platform/views/view.h"

// The parts of a bar, as ScrollStep takes them: bit 0 says forwards, bit 1
// says a page.
enum : int {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8,
};

class TScrollBar : public TView {
 public:
  // Arrow steps one wheel notch scrolls.
  static constexpr int kWheelSteps = 3;

  explicit TScrollBar(const TRect& bounds);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  // Tells the owner that Value changed.
  virtual void ScrollDraw();
  // The change of Value that one press on a part makes.
  virtual int ScrollStep(int part) const;

  // Max is raised to Min and Value kept within them; a changed Value is
  // broadcast.
  void SetParams(int value, int min, int max, int pgStep, int arStep);
  void SetRange(int min, int max);
  void SetStep(int pgStep, int arStep);
  void SetValue(int value);

  bool Vertical() const { return Size.X == 1; }
  // Cell of the thumb along the bar, from 1 to Length() - 2.
  int ThumbPos() const;
  // Cells along the bar (at least 3).
  int Length() const;

  int Value = 0;
  int Min = 0;
  int Max = 0;
  int PgStep = 1;
  int ArStep = 1;
  // Back arrow, forward arrow, page area, thumb.
  std::array<std::uint8_t, 4> Chars{};

 private:
  int PartAt(TPoint local) const;
  // The value whose thumb lies at cell pos along the bar.
  int ValueAt(int pos) const;
  void DragThumb(TEvent& event);
  void RepeatPart(TEvent& event, int part);
  void HandleKey(TEvent& event);
};
