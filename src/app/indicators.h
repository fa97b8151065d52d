// The clock over the right end of the menu bar and the free-memory figure
// over the right end of the status line. Both are polled from the idle hook
// and redraw only when the value they show changes; both draw in their
// colour 2, which no palette of theirs maps, so it is application entry 2,
// the menu bar's text. View-local coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/views/view.h"

// Where the two indicators stand, in the application's coordinates: the
// rightmost 9 columns of the top row, the rightmost 10 of the bottom row.
TRect ClockIndicatorBounds(const TRect& appExtent);
TRect HeapIndicatorBounds(const TRect& appExtent);

class TClockIndicator : public TView {
 public:
  struct TShownTime {
    std::uint16_t Year, Month, Day, Hour, Minute, Second;
  };

  explicit TClockIndicator(const TRect& bounds);

  void Draw() override;
  // hh:mm:ss, each field at least two digits.
  virtual std::string FormatTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) const;
  // Takes the time of day; redraws when the seconds moved by StepSeconds.
  void Poll();

  std::uint8_t StepSeconds = 1;
  TShownTime ShownTime{};
  std::string TimeText;  // at most 10 characters
};

class THeapIndicator : public TView {
 public:
  explicit THeapIndicator(const TRect& bounds);

  // Takes the free memory now into ShownFree and shows it right-aligned.
  void Draw() override;
  // Redraws when the free memory differs from the figure shown.
  void Poll();

  std::int32_t ShownFree = 0;
};
