#include "platform/screen/mouse_parser.h"

#include <algorithm>
#include <array>

namespace {

std::uint8_t ButtonBit(int button) {
  switch (button) {
    case 0:
      return mbLeftButton;
    case 1:
      return mbMiddleButton;
    default:
      return mbRightButton;
  }
}

}  // namespace

// SGR mouse: CSI < b ; x ; y M (press, motion, wheel) or m (release),
// with 1-based x and y.
TParsed TMouseParser::ParseSgr(std::string_view params, char final, std::size_t used, std::int64_t nowMs) {
  if (final != 'M' && final != 'm') return TParsed::Dropped(used);
  std::array<int, 3> p = {0, 0, 0};
  std::size_t count = 0;
  bool digits = false;
  for (char b : params) {
    if (b >= '0' && b <= '9') {
      int& v = p[count];
      v = std::min(v * 10 + (b - '0'), 100000);
      digits = true;
    } else if (b == ';' && digits && count < 2) {
      ++count;
      digits = false;
    } else {
      return TParsed::Dropped(used);
    }
  }
  if (!digits || count != 2) return TParsed::Dropped(used);
  return Report(p[0], p[1], p[2], final == 'm', used, nowMs);
}

// The old mouse form: CSI M and three bytes, each a value plus 32.
TParsed TMouseParser::ParseX10(std::string_view in, std::int64_t nowMs) {
  if (in.size() < 6) return TParsed::Unfinished();
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  int b = byte(3) - 32;
  const int x = byte(4) - 32;
  const int y = byte(5) - 32;
  if (b < 0) return TParsed::Dropped(6);
  const bool release = (b & 3) == 3 && (b & (32 | 64)) == 0;
  if (release) {
    // This form does not say which button went up: the one held, else left.
    b = (b & ~3) | (held_ & mbRightButton ? 2 : held_ & mbMiddleButton ? 1 : 0);
  }
  return Report(b, x, y, release, 6, nowMs);
}

TParsed TMouseParser::Report(int b, int x, int y, bool release, std::size_t used, std::int64_t nowMs) {
  if (x < 1 || y < 1) return TParsed::Dropped(used);
  if (size_.X > 0 && x > size_.X) return TParsed::Dropped(used);
  if (size_.Y > 0 && y > size_.Y) return TParsed::Dropped(used);
  if (b & 128) return TParsed::Dropped(used);  // buttons 8 and up
  const TPoint where{x - 1, y - 1};
  int modifiers = 0;
  if (b & 4) modifiers |= mdShift;
  if (b & 8) modifiers |= mdAlt;
  if (b & 16) modifiers |= mdCtrl;
  const int button = b & 3;
  TEvent e;
  e.ShiftState = ShiftStateOf(modifiers);
  e.Mouse.Where = where;
  if (b & 64) {
    if (release || button > 1) return TParsed::Dropped(used);  // sideways wheel
    e.What = evMouseWheel;
    e.Mouse.Wheel = button == 0 ? -1 : 1;
    e.Mouse.Buttons = held_;
  } else if (b & 32) {
    // Motion with no button held means nothing to this program.
    if (button == 3) return TParsed::Dropped(used);
    e.What = evMouseMove;
    e.Mouse.Buttons = static_cast<std::uint8_t>(held_ | ButtonBit(button));
  } else if (release) {
    if (button == 3) return TParsed::Dropped(used);
    const std::uint8_t bit = ButtonBit(button);
    held_ = static_cast<std::uint8_t>(held_ & ~bit);
    e.What = evMouseUp;
    e.Mouse.Buttons = bit;
  } else {
    if (button == 3) return TParsed::Dropped(used);
    const std::uint8_t bit = ButtonBit(button);
    held_ = static_cast<std::uint8_t>(held_ | bit);
    e.What = evMouseDown;
    e.Mouse.Buttons = held_;
    if (lastDownValid_ && lastDownButton_ == bit && lastDownWhere_ == where &&
        nowMs - lastDownMs_ <= kDoubleClickMs) {
      e.Mouse.Double = true;
      lastDownValid_ = false;  // a third click starts afresh
    } else {
      lastDownValid_ = true;
      lastDownButton_ = bit;
      lastDownWhere_ = where;
      lastDownMs_ = nowMs;
    }
  }
  return TParsed::Of(e, used);
}
