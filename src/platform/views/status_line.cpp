#include "platform/views/status_line.h"

#include "platform/views/application.h"

namespace {
constexpr std::uint16_t kNormal = 0x0301;
constexpr std::uint16_t kSelected = 0x0604;
constexpr std::uint16_t kDisabled = 0x0202;
constexpr std::uint16_t kSelectedDisabled = 0x0505;
}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(bounds), Defs(std::move(defs)) {
  GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  EventMask |= evBroadcast;
}

const TPalette* TStatusLine::GetPalette() const {
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return &palette;
}

const TStatusDef* TStatusLine::FindDef(std::uint16_t helpCtx) const {
  for (const TStatusDef& d : Defs)
    if (helpCtx >= d.Min && helpCtx <= d.Max) return &d;
  return nullptr;
}

int TStatusLine::ItemColumn(std::size_t index) const {
  const TStatusDef* shown = Shown();
  if (shown == nullptr) return -1;
  int x = 0;
  for (std::size_t i = 0; i < shown->Items.size(); ++i) {
    const TStatusItem& item = shown->Items[i];
    if (item.Text.empty()) {
      if (i == index) return -1;
      continue;
    }
    int w = CStrLen(item.Text) + 2;
    // An item the row cannot hold whole is left out.
    if (i == index) return x + w <= Size.X ? x : -1;
    x += w;
  }
  return -1;
}

const TStatusItem* TStatusLine::ItemAt(int x) const {
  const TStatusDef* shown = Shown();
  if (shown == nullptr) return nullptr;
  for (std::size_t i = 0; i < shown->Items.size(); ++i) {
    int col = ItemColumn(i);
    if (col >= 0 && x >= col && x < col + CStrLen(shown->Items[i].Text) + 2) return &shown->Items[i];
  }
  return nullptr;
}

void TStatusLine::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(kNormal) & 0xFF), Size.X);
  if (const TStatusDef* shown = Shown()) {
    for (std::size_t i = 0; i < shown->Items.size(); ++i) {
      int col = ItemColumn(i);
      if (col < 0) continue;
      const TStatusItem& item = shown->Items[i];
      bool enabled = CommandEnabled(item.Command);
      bool selected = &item == pressed_;
      std::uint16_t colours =
          GetColor(enabled ? (selected ? kSelected : kNormal) : (selected ? kSelectedDisabled : kDisabled));
      b.MoveChar(col, ' ', static_cast<std::uint8_t>(colours & 0xFF), CStrLen(item.Text) + 2);
      b.MoveCStr(col + 1, item.Text, colours);
    }
  }
  WriteLine(0, 0, Size.X, 1, b);
}

void TStatusLine::Update() {
  std::uint16_t h = TApplication::Running != nullptr ? TApplication::Running->GetHelpCtx() : ShownCtx;
  if (h == ShownCtx) return;
  ShownCtx = h;
  DrawView();
}

void TStatusLine::TrackMouse(TEvent& event) {
  // The item under the mouse is highlighted while the button is held; the
  // release over an enabled item gives its command.
  pressed_ = ItemAt(MakeLocal(event.Mouse.Where).X);
  DrawView();
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.What == evMouseMove) {
      const TStatusItem* at = MouseInView(e.Mouse.Where) ? ItemAt(MakeLocal(e.Mouse.Where).X) : nullptr;
      if (at != pressed_) {
        pressed_ = at;
        DrawView();
      }
      continue;
    }
    if (e.What == evMouseUp) {
      const TStatusItem* at = MouseInView(e.Mouse.Where) ? ItemAt(MakeLocal(e.Mouse.Where).X) : nullptr;
      pressed_ = nullptr;
      DrawView();
      if (at != nullptr && CommandEnabled(at->Command)) {
        event = TEvent::Command(at->Command);
      } else {
        ClearEvent(event);
      }
      return;
    }
    if (e.What == evNothing || (e.What & evMouse)) continue;
    // A key or a command before the release (a lost release, a quit
    // request): the press is dropped and that event goes on.
    pressed_ = nullptr;
    DrawView();
    ClearEvent(event);
    PutEvent(e);
    return;
  }
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown:
      TrackMouse(event);
      break;
    case evKeyDown: {
      // The definition of the context as it is now, not as last drawn: a
      // dialog opened a moment ago has its keys before the next idle moment.
      const TStatusDef* def =
          FindDef(TApplication::Running != nullptr ? TApplication::Running->GetHelpCtx() : ShownCtx);
      if (def == nullptr) break;
      for (const TStatusItem& item : def->Items) {
        if (item.KeyCode == event.KeyDown.KeyCode && CommandEnabled(item.Command)) {
          event = TEvent::Command(item.Command);
          break;
        }
      }
      break;
    }
    case evBroadcast:
      if (event.Message.Command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}
