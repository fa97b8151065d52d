#include "platform/views/menu_view.h"

#include <algorithm>

#include "platform/views/application.h"
#include "platform/views/group.h"
#include "platform/views/hot_keys.h"
#include "platform/views/menu_box.h"

namespace {

// Colour pairs of the menu palette: normal text with its hot letter, and so on.
constexpr std::uint16_t kNormal = 0x0301;
constexpr std::uint16_t kSelected = 0x0604;
constexpr std::uint16_t kDisabled = 0x0202;
constexpr std::uint16_t kSelectedDisabled = 0x0505;

}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent)
    : TView(bounds), Menu(menu), ParentMenu(parent) {
  EventMask |= evBroadcast;
}

const TPalette* TMenuView::GetPalette() const {
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return &palette;
}

bool TMenuView::ItemEnabled(int index) const {
  if (Menu == nullptr || index < 0 || index >= static_cast<int>(Menu->Items.size())) return false;
  const TMenuItem& item = Menu->Items[static_cast<std::size_t>(index)];
  return item.Command == 0 || CommandEnabled(item.Command);
}

std::uint8_t TMenuView::PlainColour() const { return TextOf(GetColor(kNormal)); }

std::uint16_t TMenuView::ItemColours(int index) const {
  bool selected = index == Current;
  if (ItemEnabled(index)) return GetColor(selected ? kSelected : kNormal);
  return GetColor(selected ? kSelectedDisabled : kDisabled);
}

TMenuView* TMenuView::TopMenu() {
  TMenuView* m = this;
  while (m->ParentMenu != nullptr) m = m->ParentMenu;
  return m;
}

std::uint16_t TMenuView::GetHelpCtx() const {
  for (const TMenuView* m = this; m != nullptr; m = m->ParentMenu) {
    if (m->Menu != nullptr && m->Current >= 0) {
      std::uint16_t h = m->Menu->Items[static_cast<std::size_t>(m->Current)].HelpCtx;
      if (h != hcNoContext) return h;
    }
  }
  return HelpCtx;
}

TMenuView* TMenuView::NewSubView(TPoint at, TMenu* menu) {
  TPoint limit = Owner != nullptr ? Owner->Size : at + TPoint{80, 25};
  return new TMenuBox(TMenuBox::BoxRect(at, *menu, limit), menu, this);
}

bool TMenuView::Usable(int index) const {
  if (Menu == nullptr || index < 0 || index >= static_cast<int>(Menu->Items.size())) return false;
  if (Menu->Items[static_cast<std::size_t>(index)].IsLine()) return false;
  // Items cut off by the screen edge are not shown and cannot be reached.
  TRect r = GetItemRect(index);
  return r.B.X <= Size.X && r.B.Y <= Size.Y;
}

int TMenuView::FirstUsable(int from) const {
  int n = Menu != nullptr ? static_cast<int>(Menu->Items.size()) : 0;
  for (int k = 0; k < n; ++k) {
    int i = ((from + k) % n + n) % n;
    if (Usable(i)) return i;
  }
  return -1;
}

void TMenuView::Move(int delta) {
  int n = Menu != nullptr ? static_cast<int>(Menu->Items.size()) : 0;
  if (n == 0) return;
  int i = Current >= 0 ? Current : (delta > 0 ? n - 1 : 0);
  for (int k = 0; k < n; ++k) {
    i = ((i + delta) % n + n) % n;
    if (Usable(i)) {
      Current = i;
      return;
    }
  }
}

int TMenuView::ItemAt(TPoint local) const {
  int n = Menu != nullptr ? static_cast<int>(Menu->Items.size()) : 0;
  for (int i = 0; i < n; ++i)
    if (Usable(i) && GetItemRect(i).Contains(local)) return i;
  return -1;
}

bool TMenuView::InParentMenus(TPoint where) const {
  for (const TMenuView* p = ParentMenu; p != nullptr; p = p->ParentMenu)
    if (p->MouseInView(where)) return true;
  return false;
}

bool TMenuView::OverOtherParentItem(TPoint where) const {
  for (const TMenuView* p = ParentMenu; p != nullptr; p = p->ParentMenu) {
    if (!p->MouseInView(where)) continue;
    int at = p->ItemAt(p->MakeLocal(where));
    return at >= 0 && at != p->Current;
  }
  return false;
}

void TMenuView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (Menu == nullptr) return;
  switch (event.What) {
    case evMouseDown:
      Open(event, true);
      break;
    case evKeyDown: {
      std::uint16_t key = event.KeyDown.KeyCode;
      for (const TMenuItem& item : Menu->Items) {
        if (!item.IsLine() && IsAltHotKey(key, HotLetter(item.Name))) {
          Open(event, true);
          return;
        }
      }
      const TMenuItem* hot = FindHotKey(*Menu, key);
      if (hot != nullptr && CommandEnabled(hot->Command)) {
        // Put, not handed on: the focused views see the command first.
        ClearEvent(event);
        PutEvent(TEvent::Command(hot->Command));
      }
      break;
    }
    case evCommand:
      if (event.Message.Command == cmMenu) Open(event, false);
      break;
    case evBroadcast:
      if (event.Message.Command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}

void TMenuView::Open(TEvent& event, bool replay) {
  if (Owner == nullptr) return;
  // The event that opened the menu goes round again, so that the menu's own
  // loop acts on it (the item under the mouse, the item of an Alt key).
  if (replay) PutEvent(event);
  ClearEvent(event);
  std::uint16_t command = Owner->ExecView(this);
  if (command != 0 && CommandEnabled(command)) PutEvent(TEvent::Command(command));
}

std::uint16_t TMenuView::RunSubMenu(bool& escaped) {
  escaped = false;
  if (Owner == nullptr) return 0;
  TMenuItem& item = Menu->Items[static_cast<std::size_t>(Current)];
  TRect r = GetItemRect(Current);
  // Under a bar title; under a box item, indented past the frame.
  TPoint at{Origin.X + r.A.X + (Horizontal() ? 0 : 1), Origin.Y + r.B.Y};
  TMenuView* box = NewSubView(at, item.SubMenu.get());
  // Short of memory the box is not made (the application says why) and
  // the menu stays as it was.
  if (TApplication::Running != nullptr && TApplication::Running->ValidView(box) == nullptr) {
    escaped = true;
    return 0;
  }
  std::uint16_t command = Owner->ExecView(box);
  escaped = box->Closing == TClosing::Escaped;
  delete box;
  return command;
}

std::uint16_t TMenuView::Execute() {
  Closing = TClosing::Escaped;
  if (Menu == nullptr) return 0;
  Current = FirstUsable(Menu->Default);
  // The bar only: the current title's box is shown; moving along the bar
  // opens the next one.
  bool open = false;
  int justClosed = -1;  // bar title whose box a click on it has just closed
  std::uint16_t result = 0;
  // A box was drawn when it was inserted; what lies under its shadow was not.
  if ((State & sfShadow) != 0 && Owner != nullptr) {
    Owner->Redraw();
  } else {
    DrawView();
  }
  TEvent e;
  for (;;) {
    GetEvent(e);
    int shown = Current;
    std::uint16_t command = 0;
    TStep step = TStep::Stay;
    switch (e.What) {
      case evKeyDown:
        step = KeyStep(e, open, command);
        break;
      case evMouseDown:
      case evMouseUp:
      case evMouseMove:
        step = MouseStep(e, open, justClosed);
        break;
      case evCommand:
        // F10 again closes the whole menu; other commands (a status-line
        // key, a quit request) close it and go on to the program.
        step = e.Message.Command == cmMenu && ParentMenu == nullptr ? TStep::Leave : TStep::PassOn;
        break;
      default:
        break;
    }
    justClosed = -1;
    if (Current != shown) DrawView();
    if (step == TStep::Command) {
      result = command;
      Closing = TClosing::Chosen;
      break;
    }
    if (step == TStep::Leave) {
      Closing = TClosing::Escaped;
      break;
    }
    if (step == TStep::PassOn) {
      Closing = TClosing::PassedOn;
      break;
    }
    bool reopen = step == TStep::Stay && open && Horizontal();
    if ((step != TStep::Choose && !reopen) || Current < 0) continue;
    const TMenuItem& item = Menu->Items[static_cast<std::size_t>(Current)];
    if (item.IsSubMenu()) {
      bool escaped = false;
      std::uint16_t chosen = RunSubMenu(escaped);
      if (chosen != 0) {
        result = chosen;
        Closing = TClosing::Chosen;
        break;
      }
      if (escaped) {
        open = false;
      } else {
        justClosed = Current;
      }
    } else if (step == TStep::Choose && ItemEnabled(Current)) {
      result = item.Command;
      Closing = TClosing::Chosen;
      break;
    }
  }
  // Events meant for an outer menu go back to it; the outermost menu hands
  // on only commands (a click outside all menus just closes them).
  if (Closing == TClosing::PassedOn && (ParentMenu != nullptr || e.What == evCommand)) PutEvent(e);
  if (Current >= 0) Menu->Default = Current;
  Current = -1;
  DrawView();
  return result;
}

TMenuView::TStep TMenuView::KeyStep(const TEvent& e, bool& open, std::uint16_t& command) {
  const std::uint16_t key = e.KeyDown.KeyCode;
  const bool underBar = ParentMenu != nullptr && ParentMenu->Horizontal();
  // Along the menu's own direction the arrows move; the keys across it
  // differ between the bar and a box and are handled below.
  if (key == (Horizontal() ? kbLeft : kbUp)) {
    Move(-1);
    return TStep::Stay;
  }
  if (key == (Horizontal() ? kbRight : kbDown)) {
    Move(1);
    return TStep::Stay;
  }
  switch (key) {
    case kbHome:
      Current = FirstUsable(0);
      return TStep::Stay;
    case kbEnd:
      Current = -1;
      Move(-1);
      return TStep::Stay;
    case kbEsc:
      return TStep::Leave;
    case kbEnter:
      if (Horizontal()) open = true;
      return TStep::Choose;
    case kbDown:  // on the bar: opens the box
      open = true;
      return TStep::Choose;
    case kbUp:  // on the bar: nothing
      return TStep::Stay;
    case kbLeft:  // in a box under the bar: the bar moves to the previous title; deeper: back one level
      if (underBar) return TStep::PassOn;
      return ParentMenu != nullptr ? TStep::Leave : TStep::Stay;
    case kbRight:  // in a box
      if (Current >= 0 && Menu->Items[static_cast<std::size_t>(Current)].IsSubMenu()) return TStep::Choose;
      return underBar ? TStep::PassOn : TStep::Stay;
    default:
      return LetterStep(e, open, command);
  }
}

TMenuView::TStep TMenuView::LetterStep(const TEvent& e, bool& open, std::uint16_t& command) {
  std::uint16_t key = e.KeyDown.KeyCode;
  TMenuView* top = TopMenu();
  int n = static_cast<int>(Menu->Items.size());
  auto altItem = [key](const TMenuView* m) {
    int count = static_cast<int>(m->Menu->Items.size());
    for (int i = 0; i < count; ++i)
      if (m->Usable(i) && IsAltHotKey(key, HotLetter(m->Menu->Items[static_cast<std::size_t>(i)].Name)))
        return i;
    return -1;
  };
  if (e.KeyDown.CharCode() == 0) {
    // Alt with a hot letter: the titles of the top menu come first, so that
    // Alt switches between the submenus from inside a box as well.
    if (int t = altItem(top); t >= 0) {
      if (top != this) return TStep::PassOn;
      Current = t;
      if (Horizontal()) open = true;
      return TStep::Choose;
    }
    if (int t = altItem(this); t >= 0) {
      Current = t;
      return TStep::Choose;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      if (Usable(i) && IsMenuHotKey(key, HotLetter(Menu->Items[static_cast<std::size_t>(i)].Name))) {
        Current = i;
        if (Horizontal()) open = true;
        return TStep::Choose;
      }
    }
  }
  // Hot keys of the whole menu tree work while it is open too.
  const TMenuItem* hot = FindHotKey(*top->Menu, key);
  if (hot != nullptr && CommandEnabled(hot->Command)) {
    command = hot->Command;
    return TStep::Command;
  }
  return TStep::Stay;
}

TMenuView::TStep TMenuView::MouseStep(const TEvent& e, bool& open, int justClosed) {
  TPoint local = MakeLocal(e.Mouse.Where);
  bool inside = GetExtent().Contains(local);
  int at = inside ? ItemAt(local) : -1;
  switch (e.What) {
    case evMouseDown:
      if (!inside) return ParentMenu != nullptr ? TStep::PassOn : TStep::Leave;
      if (Horizontal()) {
        if (at < 0) return TStep::Leave;
        Current = at;
        // A second click on the title of the open box closes the box.
        if (at == justClosed) {
          open = false;
          return TStep::Stay;
        }
        open = true;
        return TStep::Choose;
      }
      Current = at;
      return TStep::Stay;
    case evMouseMove:
      if (e.Mouse.Buttons == 0) return TStep::Stay;
      if (inside) {
        if (at >= 0 || !Horizontal()) Current = at;
        return TStep::Stay;
      }
      if (OverOtherParentItem(e.Mouse.Where)) return TStep::PassOn;
      // Dragged off the box: a release there chooses nothing.
      if (!Horizontal() && !InParentMenus(e.Mouse.Where)) Current = -1;
      return TStep::Stay;
    case evMouseUp:
      if (at < 0) return TStep::Stay;
      Current = at;
      if (Horizontal() && Menu->Items[static_cast<std::size_t>(at)].IsSubMenu()) return TStep::Stay;
      return TStep::Choose;
    default:
      return TStep::Stay;
  }
}
