/*
 * Gives the time of day and a millisecond counter, each from a replaceable source or, while that
 * is null, from the system clock. The counter uses CLOCK_MONOTONIC, which setting the system time
 * does not move.
 */
#include "platform/sys/clock.h"

#include <time.h>

namespace sys {

namespace {

TTimeOfDay SystemTime() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t secs = ts.tv_sec;
  ::localtime_r(&secs, &local);
  TTimeOfDay t;
  t.Hour = static_cast<std::uint16_t>(local.tm_hour);
  t.Minute = static_cast<std::uint16_t>(local.tm_min);
  // A leap second (60) shows as 59, as the DOS clock never had one.
  t.Second = static_cast<std::uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // 987654321 ns gives 98.
  t.Hundredths = static_cast<std::uint16_t>(ts.tv_nsec / 10000000);
  return t;
}

TClockSource source = nullptr;
TMonotonicSource monotonic = nullptr;

}  // namespace

TTimeOfDay GetTimeOfDay() { return source != nullptr ? source() : SystemTime(); }

void SetClockSource(TClockSource s) { source = s; }

std::int64_t MonotonicMs() {
  if (monotonic != nullptr) return monotonic();
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before multiplying; 5 s and 250000000 ns give 5250.
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

void SetMonotonicSource(TMonotonicSource s) { monotonic = s; }

}  // namespace sys
