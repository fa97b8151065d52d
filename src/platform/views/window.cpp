#include "platform/views/window.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/views/frame.h"
#include "platform/views/scroll_bar.h"

namespace {
constexpr std::size_t kMaxTitle = 255;
}  // namespace

TWindow::TWindow(const TRect& bounds, std::string_view title, int number)
    : TGroup(bounds), Title(title.substr(0, std::min(title.size(), kMaxTitle))), Number(number) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  InsertFrame();
}

void TWindow::InsertFrame() {
  if (Frame != nullptr) return;
  Frame = InitFrame(GetExtent());
  if (Frame != nullptr) InsertAbove(Frame, nullptr);
}

TFrame* TWindow::InitFrame(TRect bounds) { return new TFrame(bounds); }

std::string TWindow::GetTitle(int maxSize) const {
  return Title.substr(0, static_cast<std::size_t>(std::max(maxSize, 0)));
}

void TWindow::Close() {
  // Without an owner the window belongs to whoever made it.
  if (Valid(cmClose) && Owner != nullptr) Owner->Destroy(this);
}

TScrollBar* TWindow::StandardScrollBar(std::uint16_t options) {
  TRect r = GetExtent();
  if (options & sbVertical) {
    r = TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1);
  } else {
    r = TRect(r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y);
  }
  auto* bar = new TScrollBar(r);
  if (options & sbHandleKeyboard) bar->Options |= ofPostProcess;
  Insert(bar);
  return bar;
}

const TPalette* TWindow::GetPalette() const {
  static const TPalette palettes[3] = {
      {8, 9, 10, 11, 12, 13, 14, 15},
      {16, 17, 18, 19, 20, 21, 22, 23},
      {24, 25, 26, 27, 28, 29, 30, 31},
  };
  return &palettes[Palette <= wpGrayWindow ? Palette : std::uint8_t{wpBlueWindow}];
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  switch (event.What) {
    case evCommand:
      if (event.Message.Command == cmClose && (Flags & wfClose) &&
          (event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this)) {
        ClearEvent(event);
        if (State & sfModal) {
          // A modal window ends as Cancel; whoever runs it deletes it.
          PutEvent(TEvent::Command(cmCancel));
        } else {
          Close();  // may delete this window: nothing may follow
        }
      }
      break;
    case evKeyDown:
      if (event.KeyDown.KeyCode == kbTab || event.KeyDown.KeyCode == kbShiftTab) {
        FocusNext(event.KeyDown.KeyCode == kbTab);
        ClearEvent(event);
      }
      break;
    case evBroadcast:
      if (event.Message.Command == cmSelectWindowNum && event.Message.InfoLong == Number &&
          Number != wnNoNumber && (Options & ofSelectable)) {
        Select();
        ClearEvent(event);
      }
      break;
    default:
      break;
  }
}

void TWindow::SetState(std::uint16_t state, bool enable) {
  TGroup::SetState(state, enable);
  if ((state & sfSelected) == 0) return;
  SetState(sfActive, enable);
  // The window commands follow the selected window; a program may set them
  // again in its idle hook.
  TCommandSet commands = CurCommandSet;
  auto follow = [&](std::uint16_t command, bool on) {
    if (on) {
      commands.Enable(command);
    } else {
      commands.Disable(command);
    }
  };
  follow(cmNext, enable);
  follow(cmPrev, enable);
  follow(cmClose, enable && (Flags & wfClose));
  follow(cmZoom, enable && (Flags & wfZoom));
  follow(cmResize, enable && (Flags & (wfMove | wfGrow)));
  SetCommands(commands);
}

TRect TWindow::Home() const {
  const TRect now = RequestedBounds();
  return hasFitted_ && now == fitted_ ? home_ : now;
}

bool TWindow::CoversOwner(const TRect& bounds, TPoint delta) const {
  if (Owner == nullptr) return false;
  const TRect owner = Owner->RequestedBounds();
  return bounds.A == TPoint{} && bounds.B == TPoint{owner.Width(), owner.Height()} - delta;
}

void TWindow::CalcBounds(TRect& bounds, TPoint delta) const {
  bounds = Home();
  if (Owner == nullptr) return;
  TRect owner = Owner->RequestedBounds();
  TPoint now{owner.Width(), owner.Height()};
  // A window over the owner's whole extent goes on covering it; others keep
  // their size and move back inside the owner as far as they can, from the
  // place they asked for, so that a terminal shrunk and grown again puts
  // them back where they were.
  if (CoversOwner(bounds, delta)) {
    bounds.B = now;
    return;
  }
  if (Options & ofCenterX) bounds.Move((now.X - bounds.Width()) / 2 - bounds.A.X, 0);
  if (Options & ofCenterY) bounds.Move(0, (now.Y - bounds.Height()) / 2 - bounds.A.Y);
  bounds.Move(-std::min(std::max(bounds.B.X - now.X, 0), std::max(bounds.A.X, 0)), 0);
  bounds.Move(0, -std::min(std::max(bounds.B.Y - now.Y, 0), std::max(bounds.A.Y, 0)));
}

void TWindow::FollowOwner(TPoint delta) {
  const TRect home = Home();
  const bool covers = CoversOwner(home, delta);
  TView::FollowOwner(delta);
  fitted_ = RequestedBounds();
  hasFitted_ = true;
  // A covering window asks for the owner's extent, whatever its size now.
  home_ = covers ? fitted_ : home;
}
