// Time of day from the system clock, local time. Tests replace the source
// so that the clock indicator can be shown at any moment of the day.
#pragma once

#include <cstdint>

namespace sys {

struct TTimeOfDay {
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint16_t Hundredths = 0;
};

TTimeOfDay GetTimeOfDay();

using TClockSource = TTimeOfDay (*)();
// Replaces the system clock; nullptr restores it.
void SetClockSource(TClockSource source);

// Milliseconds since an arbitrary start, never going back: how long work
// has run. Tests replace the source to run time at their own pace.
std::int64_t MonotonicMs();
using TMonotonicSource = std::int64_t (*)();
// nullptr restores the system's monotonic clock.
void SetMonotonicSource(TMonotonicSource source);

}  // namespace sys
