/*
 * Turns mouse, wheel and key input into changes of Value and draws the thumb at the matching cell.
 * Input ends in SetValue, and the setters all pass through SetParams, which clamps, stores,
 * redraws and, when Value moved, calls ScrollDraw to broadcast it. TScroller answers that
 * broadcast by reading Value back into its Delta. A press on an arrow, the page area or the thumb
 * runs its own loop until the button is released.
 */
#include "platform/views/scroll_bar.h"

#include <algorithm>
#include <limits>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/group.h"

namespace {

constexpr std::array<std::uint8_t, 4> kVerticalChars{cp866::Byte(U'▲'), cp866::Byte(U'▼'), cp866::Byte(U'░'),
                                                     cp866::Byte(U'■')};
constexpr std::array<std::uint8_t, 4> kHorizontalChars{cp866::Byte(U'◄'), cp866::Byte(U'►'),
                                                       cp866::Byte(U'░'), cp866::Byte(U'■')};

// Colours: page area, arrows, thumb.
enum : std::uint8_t { cPage = 1, cArrows = 2, cThumb = 3 };

// Sums are formed in long long and cut here, so a step near the ends of int saturates instead of
// overflowing.
int ClampToInt(long long v) {
  return static_cast<int>(
      std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  EventMask |= evMouseWheel;
  if (Vertical()) {
    // Both X sides follow the owner's corner, so the bar stays one column wide and only its height
    // stretches.
    GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    Chars = kVerticalChars;
  } else {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    Chars = kHorizontalChars;
  }
}

const TPalette* TScrollBar::GetPalette() const {
  static const TPalette palette{4, 5, 5};
  return &palette;
}

int TScrollBar::Length() const { return std::max(3, Vertical() ? Size.Y : Size.X); }

// Scales Value onto the cells between the arrows, rounding to the nearest. With 0..100 on 13
// cells, 10 steps remain: 50 gives (500 + 50) / 100 + 1 = 6, and 100 gives 11, the last cell
// before the arrow.
int TScrollBar::ThumbPos() const {
  long long range = static_cast<long long>(Max) - Min;
  if (range <= 0) return 1;
  long long cells = Length() - 3;
  return static_cast<int>(((static_cast<long long>(Value) - Min) * cells + range / 2) / range) + 1;
}

int TScrollBar::ValueAt(int pos) const {
  long long range = static_cast<long long>(Max) - Min;
  long long cells = Length() - 3;
  if (range <= 0 || cells <= 0) return Min;
  // A mouse dragged past either end counts as the end cell, which gives exactly Min or Max.
  pos = std::clamp(pos, 1, Length() - 2);
  return ClampToInt(Min + ((pos - 1) * range + cells / 2) / cells);
}

void TScrollBar::Draw() {
  const int len = Length();
  TDrawBuffer b;
  b.MoveChar(0, Chars[0], MapColor(cArrows), 1);
  b.MoveChar(1, Chars[2], MapColor(cPage), len - 2);
  // With nothing to scroll there is no thumb to show.
  if (Max > Min) b.MoveChar(ThumbPos(), Chars[3], MapColor(cThumb), 1);
  b.MoveChar(len - 1, Chars[1], MapColor(cArrows), 1);
  if (Vertical()) {
    b.Extend(Size.Y);
    // The row of cells is written one wide and many high, so it becomes a column; the height must
    // not exceed the cells the buffer holds.
    WriteBuf(0, 0, 1, std::min(Size.Y, b.Width()), b.Cells());
  } else {
    WriteLine(0, 0, Size.X, 1, b);
  }
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::ScrollStep(int part) const {
  int step = (part & 2) ? PgStep : ArStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::SetParams(int value, int min, int max, int pgStep, int arStep) {
  max = std::max(max, min);
  value = std::clamp(value, min, max);
  int old = Value;
  PgStep = pgStep;
  ArStep = arStep;
  // New steps alone need no redraw. A handler that sets the same Value again stops here, which
  // ends the recursion.
  if (old != value || Min != min || Max != max) {
    Value = value;
    Min = min;
    Max = max;
    DrawView();
    // Sent last, so handlers see the new Value and range; a changed range alone is not broadcast.
    if (old != value) ScrollDraw();
  }
}

void TScrollBar::SetRange(int min, int max) { SetParams(Value, min, max, PgStep, ArStep); }
void TScrollBar::SetStep(int pgStep, int arStep) { SetParams(Value, Min, Max, pgStep, arStep); }
void TScrollBar::SetValue(int value) { SetParams(value, Min, Max, PgStep, ArStep); }

int TScrollBar::PartAt(TPoint local) const {
  if (!GetExtent().Contains(local)) return -1;
  int along = Vertical() ? local.Y : local.X;
  int part;
  if (along == 0) {
    part = sbLeftArrow;
  } else if (along >= Length() - 1) {
    part = sbRightArrow;
  } else if (Max > Min && along == ThumbPos()) {
    // Returned at once: the vertical offset below would turn it into a number that is no part.
    return sbIndicator;
  } else {
    part = along < ThumbPos() ? sbPageLeft : sbPageRight;
  }
  return Vertical() ? part + sbUpArrow : part;
}

// Steps once for the press, then on each auto event. Paging pauses once the thumb reaches or
// passes the mouse, because PartAt then gives another part.
void TScrollBar::RepeatPart(TEvent& event, int part) {
  SetValue(ClampToInt(static_cast<long long>(Value) + ScrollStep(part)));
  // Held down, the part repeats as long as the mouse stays on it.
  while (MouseEvent(event, evMouseAuto)) {
    if (PartAt(MakeLocal(event.Mouse.Where)) == part)
      SetValue(ClampToInt(static_cast<long long>(Value) + ScrollStep(part)));
  }
}

// The press itself already sets Value from its cell: with 0..100 on 13 cells, pressing the thumb
// at 52 gives 50.
void TScrollBar::DragThumb(TEvent& event) {
  // The value follows the thumb while it is dragged, so the text moves with it.
  do {
    TPoint p = MakeLocal(event.Mouse.Where);
    SetValue(ValueAt(Vertical() ? p.Y : p.X));
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
}

void TScrollBar::HandleKey(TEvent& event) {
  int part = -1;
  int target = Value;
  bool jump = false;
  const std::uint16_t key = event.KeyDown.KeyCode;
  if (Vertical()) {
    switch (key) {
      case kbUp:
        part = sbUpArrow;
        break;
      case kbDown:
        part = sbDownArrow;
        break;
      case kbPgUp:
        part = sbPageUp;
        break;
      case kbPgDn:
        part = sbPageDown;
        break;
      case kbCtrlPgUp:
        target = Min;
        jump = true;
        break;
      case kbCtrlPgDn:
        target = Max;
        jump = true;
        break;
      default:
        // Left uncleared, so other views can still take the key.
        return;
    }
  } else {
    switch (key) {
      case kbLeft:
        part = sbLeftArrow;
        break;
      case kbRight:
        part = sbRightArrow;
        break;
      case kbCtrlLeft:
        part = sbPageLeft;
        break;
      case kbCtrlRight:
        part = sbPageRight;
        break;
      case kbHome:
        target = Min;
        jump = true;
        break;
      case kbEnd:
        target = Max;
        jump = true;
        break;
      default:
        return;
    }
  }
  if (!jump) target = ClampToInt(static_cast<long long>(Value) + ScrollStep(part));
  Message(Owner, evBroadcast, cmScrollBarClicked, this);
  SetValue(target);
  // The key is used up even at an end of the range, where Value stays put.
  ClearEvent(event);
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      // Must precede the tracking below, which returns only on release.
      Message(Owner, evBroadcast, cmScrollBarClicked, this);
      int part = PartAt(MakeLocal(event.Mouse.Where));
      if (part == sbIndicator) {
        DragThumb(event);
      } else if (part >= 0) {
        RepeatPart(event, part);
      }
      ClearEvent(event);
      break;
    }
    case evMouseWheel:
      // A notch moves as kWheelSteps clicks on an arrow would.
      SetValue(ClampToInt(static_cast<long long>(Value) +
                          static_cast<long long>(event.Mouse.Wheel) * ArStep * kWheelSteps));
      ClearEvent(event);
      break;
    case evKeyDown:
      // TScroller hides its bars while it is not active and selected; a hidden bar must leave the
      // keys alone.
      if (State & sfVisible) HandleKey(event);
      break;
    default:
      break;
  }
}
