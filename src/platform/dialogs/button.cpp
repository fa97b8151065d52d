/*
 * Draws a push button and turns key, mouse and broadcast events into its command. HandleEvent
 * decides what counts as a press and calls Press, which either queues the command or broadcasts it
 * straight to the owner. AmDefault ties the buttons of one owner together: MakeDefault on an
 * ordinary button sends a grab or release broadcast, and the button flagged bfDefault answers by
 * clearing or restoring its own AmDefault.
 */
#include "platform/dialogs/button.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/views/application.h"
#include "platform/views/group.h"
#include "platform/views/hot_keys.h"

namespace {
// Half blocks let the shadow begin halfway down the first row and end halfway down the row under
// the bar.
constexpr std::uint8_t kShadowTop = 0xDC;     // ▄
constexpr std::uint8_t kShadowSide = 0xDB;    // █
constexpr std::uint8_t kShadowBottom = 0xDF;  // ▀
}  // namespace

TButton::TButton(const TRect& bounds, std::string_view title, std::uint16_t command, std::uint8_t flags)
    : TView(bounds), Title(title), Command(command), Flags(flags), AmDefault((flags & bfDefault) != 0) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  if (!CommandEnabled(command)) State |= sfDisabled;
}

const TPalette* TButton::GetPalette() const {
  // Normal, default, selected, disabled text; three hot-letter colours; shadow.
  static const TPalette palette{10, 11, 12, 13, 14, 14, 14, 15};
  return &palette;
}

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool down) {
  // The low byte colours the bar and title, the high byte the hot letter. A disabled button takes
  // entry 4 for both, so its letter does not stand out.
  std::uint16_t colours;
  if (State & sfDisabled) {
    colours = GetColor(0x0404);
  } else if ((State & (sfActive | sfSelected)) == (sfActive | sfSelected)) {
    colours = GetColor(0x0703);
  } else if (AmDefault) {
    colours = GetColor(0x0602);
  } else {
    colours = GetColor(0x0501);
  }
  auto body = static_cast<std::uint8_t>(colours & 0xFF);
  std::uint8_t shadow = MapColor(8);
  // A monochrome screen has no shade for a shadow, whose half blocks would
  // read as stray bars: the button is bracketed instead.
  const bool mono = MonochromeScreen();
  int s = Size.X - 1;
  int titleRow = Size.Y / 2 - 1;
  for (int y = 0; y + 1 < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', body, Size.X);
    b.PutAttribute(0, shadow);
    int indent;
    if (down) {
      // Pressed: the bar moves one column right over its shadow.
      b.PutAttribute(1, shadow);
      indent = 2;
    } else {
      b.PutAttribute(s, shadow);
      if (!mono) b.PutChar(s, y == 0 ? kShadowTop : kShadowSide);
      indent = 1;
    }
    if (y == titleRow) {
      // A button 10 wide has s = 9; with a two-character title l is (9 - 2 - 1) / 2 = 3, so the
      // title starts in column 4, or in 5 while pressed.
      int len = CStrLen(Title);
      int l = (Flags & bfLeftJust) ? 1 : std::max(1, (s - len - 1) / 2);
      b.MoveCStr(indent + l, Title, colours);
      if (mono) {
        b.PutChar(indent, '[');
        b.PutChar(indent + s - 2, ']');
      }
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  TDrawBuffer b;
  b.MoveChar(0, ' ', shadow, Size.X);
  if (!down && !mono) b.MoveChar(2, kShadowBottom, shadow, s - 1);
  WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

void TButton::MakeDefault(bool enable) {
  // The flagged button sends nothing here: it loses and regains the role through the broadcasts
  // that other buttons send.
  if (Flags & bfDefault) return;
  Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfDisabled)) DrawView();
  if (state & sfFocused) MakeDefault(enable);
}

void TButton::Press() {
  if (State & sfDisabled) return;
  TEvent e = TEvent::Command(Command, this);
  if (Flags & bfBroadcast) {
    e.What = evBroadcast;
    if (Owner != nullptr) Owner->HandleEvent(e);
  } else {
    // Through the event queue, so that the application's event fetch sees
    // the command (the Help command is answered there).
    PutEvent(e);
  }
}

void TButton::TrackClick(TEvent& event) {
  TRect click = GetExtent();
  click.B.X -= 1;  // the shadow column and row do not count
  click.B.Y -= 1;
  auto inside = [&](TPoint where) { return click.Contains(MakeLocal(where)); };
  bool down = false;
  for (;;) {
    bool now = inside(event.Mouse.Where);
    if (now != down) {
      down = now;
      DrawState(down);
    }
    // GetEvent overwrites the caller's event, so after the loop it holds the release, whose
    // position decides whether the press counts.
    GetEvent(event);
    if (event.What == evMouseUp) break;
    if ((event.What & (evMouseMove | evMouseAuto | evMouseDown)) == 0) {
      // Anything else (a quit request) ends the click without a press.
      PutEvent(event);
      DrawState(false);
      return;
    }
  }
  DrawState(false);
  if (inside(event.Mouse.Where)) Press();
}

void TButton::HandleEvent(TEvent& event) {
  // A disabled button swallows the click before the base class can act on it.
  if (event.What == evMouseDown && (State & sfDisabled)) {
    ClearEvent(event);
    return;
  }
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown:
      TrackClick(event);
      ClearEvent(event);
      break;
    case evKeyDown: {
      std::uint16_t key = event.KeyDown.KeyCode;
      std::uint8_t hot = HotLetter(Title);
      // A plain letter counts only in the post-process phase, after the focused view has had the
      // chance to take it as typing; Alt with the letter counts in every phase. Enter is not among
      // these keys: the default button is pressed by cmDefault below.
      bool plainAllowed = Owner != nullptr && Owner->Phase == phPostProcess;
      if (IsAltHotKey(key, hot) || (plainAllowed && IsPlainHotKey(key, hot)) ||
          (Focused() && Owner != nullptr && Owner->Phase == phFocused && key == kbSpace)) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      switch (event.Message.Command) {
        case cmDefault:
          if (AmDefault && (State & sfDisabled) == 0) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if (Flags & bfDefault) {
            AmDefault = event.Message.Command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged: {
          bool disabled = !CommandEnabled(Command);
          // SetState redraws, so it is called only when the enabled state really changed.
          if (disabled != ((State & sfDisabled) != 0)) SetState(sfDisabled, disabled);
          break;
        }
        default:
          break;
      }
      break;
    default:
      break;
  }
}
