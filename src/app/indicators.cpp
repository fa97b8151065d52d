#include "app/indicators.h"

#include <algorithm>

#include "platform/sys/clock.h"
#include "platform/sys/heap.h"
#include "util/text.h"

namespace {
constexpr std::size_t kTimeTextMax = 10;

std::string TwoDigits(std::uint16_t w) {
  std::string s = LongToText(w);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return s;
}

std::int32_t FreeNow() {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sys::HeapFree(), 0, sys::kHeapLimitMax));
}
}  // namespace

TRect ClockIndicatorBounds(const TRect& appExtent) {
  TRect r = appExtent;
  r.A.X = r.B.X - 9;
  r.B.Y = r.A.Y + 1;
  return r;
}

TRect HeapIndicatorBounds(const TRect& appExtent) {
  TRect r = appExtent;
  r.A.X = r.B.X - 10;
  r.A.Y = r.B.Y - 1;
  return r;
}

TClockIndicator::TClockIndicator(const TRect& bounds) : TView(bounds) {
  // It stands at the right end of the top row and moves with it when the
  // screen size changes.
  GrowMode = gfGrowLoX | gfGrowHiX;
  ShownTime = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  // The current second is taken as shown, so the clock stays blank until
  // the seconds move on.
  sys::TTimeOfDay now = sys::GetTimeOfDay();
  ShownTime.Hour = now.Hour;
  ShownTime.Minute = now.Minute;
  ShownTime.Second = now.Second;
}

std::string TClockIndicator::FormatTime(std::uint16_t hour, std::uint16_t minute,
                                        std::uint16_t second) const {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

void TClockIndicator::Poll() {
  sys::TTimeOfDay now = sys::GetTimeOfDay();
  // Unsigned 16-bit difference: the step from 59 to 0 counts as a change.
  auto moved = static_cast<std::uint16_t>(now.Second - ShownTime.Second);
  if (moved < StepSeconds) return;
  ShownTime.Hour = now.Hour;
  ShownTime.Minute = now.Minute;
  ShownTime.Second = now.Second;
  TimeText = FormatTime(now.Hour, now.Minute, now.Second).substr(0, kTimeTextMax);
  DrawView();
}

void TClockIndicator::Draw() {
  std::uint8_t colour = MapColor(2);
  TDrawBuffer b;
  b.MoveChar(0, ' ', colour, Size.X);
  b.MoveStr(0, TimeText, colour);
  WriteLine(0, 0, Size.X, 1, b);
}

THeapIndicator::THeapIndicator(const TRect& bounds) : TView(bounds) {
  // It stands at the right end of the bottom row and moves with it when the
  // screen size changes.
  GrowMode = gfGrowAll;
}

void THeapIndicator::Draw() {
  ShownFree = FreeNow();
  std::string text = LongToText(ShownFree);
  // Right-aligned; a longer number is not cut (the view clips it).
  if (static_cast<int>(text.size()) < Size.X)
    text.insert(0, static_cast<std::size_t>(Size.X) - text.size(), ' ');
  std::uint8_t colour = MapColor(2);
  TDrawBuffer b;
  b.MoveChar(0, ' ', colour, Size.X);
  b.MoveStr(0, text, colour);
  WriteLine(0, 0, Size.X, 1, b);
}

void THeapIndicator::Poll() {
  if (FreeNow() != ShownFree) DrawView();
}
