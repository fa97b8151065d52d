#include "platform/views/frame.h"

#include <algorithm>

#include "platform/text/cp866.h"
#include "platform/views/window.h"

namespace {
// Corners and lines: top left, top, top right, side, bottom left, bottom right.
struct TBorder {
  std::uint8_t TopLeft, Horizontal, TopRight, Vertical, BottomLeft, BottomRight;
};

constexpr TBorder kDouble{cp866::Byte(U'╔'), cp866::Byte(U'═'), cp866::Byte(U'╗'),
                          cp866::Byte(U'║'), cp866::Byte(U'╚'), cp866::Byte(U'╝')};
constexpr TBorder kSingle{cp866::Byte(U'┌'), cp866::Byte(U'─'), cp866::Byte(U'┐'),
                          cp866::Byte(U'│'), cp866::Byte(U'└'), cp866::Byte(U'┘')};

// Frame colours: passive frame, passive title, active frame, active title,
// icons.
enum : std::uint8_t { cPassiveFrame = 1, cPassiveTitle = 2, cActiveFrame = 3, cActiveTitle = 4, cIcons = 5 };

// Tilde texts: the brackets in the frame colour, the glyph in the icon colour.
const std::string_view kCloseIcon = "[~■~]"_866;
const std::string_view kZoomIcon = "[~↑~]"_866;
const std::string_view kGrowCorner = "~─┘~"_866;
}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

const TWindow* TFrame::Window() const { return dynamic_cast<const TWindow*>(Owner); }

const TPalette* TFrame::GetPalette() const {
  static const TPalette palette{1, 1, 2, 2, 3};
  return &palette;
}

void TFrame::Draw() {
  const TWindow* w = Window();
  const bool active = (State & sfActive) != 0;
  const TBorder& line = active ? kDouble : kSingle;
  const std::uint8_t cFrame = MapColor(active ? cActiveFrame : cPassiveFrame);
  const std::uint8_t cTitle = MapColor(active ? cActiveTitle : cPassiveTitle);
  const auto cIconPair = static_cast<std::uint16_t>(cFrame | (MapColor(cIcons) << 8));
  const int width = Size.X;
  const std::uint8_t flags = w != nullptr ? w->Flags : 0;
  TDrawBuffer b;

  // Top row.
  b.MoveChar(0, line.Horizontal, cFrame, width);
  b.PutChar(0, line.TopLeft);
  b.PutChar(width - 1, line.TopRight);
  if (w != nullptr) {
    const bool zoomFits = (flags & wfZoom) && width >= 2 * kIconWidth + 4;
    // The number stands left of the zoom icon while that is shown.
    const int numberAt = active && zoomFits ? width - 4 - kIconWidth : width - 3;
    const bool numbered = w->Number >= 1 && w->Number <= 9 && numberAt > kCloseIconX + kIconWidth;
    // The title and a blank on each side go between the close icon and the
    // number (or the zoom icon, or the corners). The cells are kept by the
    // flags, not by the state, so the title stays put when the window turns
    // passive and its icons go.
    const int left = (flags & wfClose) ? kCloseIconX + kIconWidth : 1;
    const int right = zoomFits   ? width - 2 - kIconWidth - (numbered ? 2 : 0)
                      : numbered ? width - 3
                                 : width - 1;
    const int room = std::max(right - left - 2, 0);
    std::string title = w->GetTitle(room);
    const int len = std::min(static_cast<int>(title.size()), room);
    if (len > 0) {
      // Centred on the row when that is clear of the icons, else as near
      // the centre as they allow.
      const int at = std::clamp((width - len) / 2, left + 1, right - 1 - len);
      b.MoveChar(at - 1, ' ', cTitle, 1);
      b.MoveStr(at, std::string_view(title).substr(0, static_cast<std::size_t>(len)), cTitle);
      b.MoveChar(at + len, ' ', cTitle, 1);
    }
    if (active && zoomFits) b.MoveCStr(width - 2 - kIconWidth, kZoomIcon, cIconPair);
    if (numbered) b.PutChar(numberAt, static_cast<std::uint8_t>('0' + w->Number));
    // Passive frames show no icons: only the active window can be closed
    // with a click.
    if (active && (flags & wfClose) && width >= kCloseIconX + kIconWidth + 1)
      b.MoveCStr(kCloseIconX, kCloseIcon, cIconPair);
  }
  WriteLine(0, 0, width, 1, b);

  // Sides, with the interior blank in the frame colour.
  if (Size.Y > 2) {
    b.MoveChar(0, ' ', cFrame, width);
    b.PutChar(0, line.Vertical);
    b.PutChar(width - 1, line.Vertical);
    WriteLine(0, 1, width, Size.Y - 2, b);
  }

  // Bottom row.
  if (Size.Y > 1) {
    b.MoveChar(0, line.Horizontal, cFrame, width);
    b.PutChar(0, line.BottomLeft);
    b.PutChar(width - 1, line.BottomRight);
    if (active && (flags & wfGrow) && width >= 4) b.MoveCStr(width - 2, kGrowCorner, cIconPair);
    WriteLine(0, Size.Y - 1, width, 1, b);
  }
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What != evMouseDown) return;
  auto* w = dynamic_cast<TWindow*>(Owner);
  if (w == nullptr || (State & sfActive) == 0) return;
  TPoint p = MakeLocal(event.Mouse.Where);
  if (p.Y != 0) return;
  const int zoomAt = Size.X - 2 - kIconWidth;
  std::uint16_t command = 0;
  int iconAt = 0;
  if ((w->Flags & wfClose) && p.X >= kCloseIconX && p.X < kCloseIconX + kIconWidth) {
    command = cmClose;
    iconAt = kCloseIconX;
  } else if ((w->Flags & wfZoom) && p.X >= zoomAt && p.X < zoomAt + kIconWidth) {
    command = cmZoom;
    iconAt = zoomAt;
  } else if ((w->Flags & wfZoom) && event.Mouse.Double) {
    command = cmZoom;
  }
  if (command == 0) return;
  if (!event.Mouse.Double) {
    // The icon acts on release over it, so a press can still be taken back
    // by moving away.
    while (MouseEvent(event, evMouseMove | evMouseAuto)) {
    }
    if (event.What != evMouseUp) return;  // a quit request ended the wait
    TPoint q = MakeLocal(event.Mouse.Where);
    if (q.Y != 0 || q.X < iconAt || q.X >= iconAt + kIconWidth) {
      ClearEvent(event);
      return;
    }
  }
  ClearEvent(event);
  PutEvent(TEvent::Command(command, w));
}

void TFrame::SetState(std::uint16_t state, bool enable) {
  std::uint16_t old = State;
  TView::SetState(state, enable);
  if ((state & (sfActive | sfDragging)) && old != State) DrawView();
}
