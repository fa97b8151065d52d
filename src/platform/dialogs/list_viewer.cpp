/*
 * Keeps the focused item, the first shown row and the scroll bar in step, and draws the rows from
 * them. Keys, mouse positions and scroll bar broadcasts become an item number, which FocusItemNum
 * clamps to the list and FocusItem then makes current, scrolling and redrawing as needed. The
 * bar's value mirrors Focused in both directions. A double click goes on to SelectItem.
 */
#include "platform/dialogs/list_viewer.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/views/group.h"
#include "platform/views/scroll_bar.h"

TListViewer::TListViewer(const TRect& bounds, TScrollBar* vScrollBar)
    : TView(bounds), VScrollBar(vScrollBar) {
  Options |= ofSelectable | ofFirstClick;
  EventMask |= evBroadcast | evMouseWheel;
  UpdateScrollBar();
}

const TPalette* TListViewer::GetPalette() const {
  // Active, inactive, focused, selected, divider.
  static const TPalette palette{26, 26, 27, 28, 29};
  return &palette;
}

std::string TListViewer::GetText(int, int) const { return {}; }

void TListViewer::UpdateScrollBar() {
  if (VScrollBar == nullptr) return;
  // An empty list gives the bar the limits 0 and 0, and a view of one row still gets a step of 1.
  VScrollBar->SetParams(Focused, 0, std::max(0, Range - 1), std::max(1, Size.Y - 1), 1);
}

void TListViewer::SetRange(int range) {
  Range = std::max(0, range);
  if (Focused >= Range) Focused = std::max(0, Range - 1);
  // Range, Focused and TopItem are put right in that order, as each limit rests on the one before.
  // Shrinking from 20 items to 5 in a 4-row view with item 19 focused and TopItem 16 gives Focused
  // 4 and TopItem 1.
  TopItem = std::clamp(TopItem, 0, std::max(0, std::min(Focused, Range - Size.Y)));
  if (Focused >= TopItem + Size.Y) TopItem = std::max(0, Focused - Size.Y + 1);
  UpdateScrollBar();
  DrawView();
}

// Does not check item: a caller that can't vouch for the range goes through FocusItemNum.
void TListViewer::FocusItem(int item) {
  Focused = item;
  if (item < TopItem) {
    TopItem = item;
  } else if (item >= TopItem + Size.Y) {
    TopItem = item - Size.Y + 1;
  }
  // Focused is already set here, so when the bar's change broadcast reaches HandleEvent the two
  // values agree and the calls do not go round in a loop.
  if (VScrollBar != nullptr && VScrollBar->Value != item) VScrollBar->SetValue(item);
  DrawView();
}

void TListViewer::FocusItemNum(int item) {
  if (Range <= 0) return;
  FocusItem(std::clamp(item, 0, Range - 1));
}

void TListViewer::SelectItem(int item) {
  TEvent e = TEvent::Broadcast(cmListItemSelected, this);
  e.Message.InfoLong = item;
  if (Owner != nullptr) Owner->HandleEvent(e);
  if (e.What != evNothing) PutEvent(TEvent::Command(cmOK, this));
}

void TListViewer::Draw() {
  bool active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
  std::uint8_t normal = MapColor(active ? 1 : 2);
  std::uint8_t focusedColour = MapColor(3);
  std::uint8_t selected = MapColor(4);
  int width = Size.X;
  for (int y = 0; y < Size.Y; ++y) {
    int item = TopItem + y;
    std::uint8_t colour = normal;
    // The focus colour needs an active view; in an inactive one the focused item falls through to
    // IsSelected, which by default gives it the selected colour.
    if (item < Range && active && item == Focused) {
      colour = focusedColour;
      SetCursor(1, y);
    } else if (item < Range && IsSelected(item)) {
      colour = selected;
    }
    TDrawBuffer b;
    b.MoveChar(0, ' ', colour, width);
    if (item < Range && width > 1) b.MoveStr(1, GetText(item, width - 1), colour);
    WriteLine(0, y, width, 1, b);
  }
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  // A lower view may have lost the focused row, so focusing the same item again scrolls it back
  // into view.
  if (Range > 0) FocusItem(Focused);
  UpdateScrollBar();
}

void TListViewer::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfActive | sfFocused)) DrawView();
}

void TListViewer::TrackMouse(TEvent& event) {
  // While the button is held the focus follows the mouse; above or below the
  // list it scrolls one item a step.
  for (;;) {
    TPoint p = MakeLocal(event.Mouse.Where);
    int item;
    if (p.Y < 0) {
      item = Focused - 1;
    } else if (p.Y >= Size.Y) {
      item = Focused + 1;
    } else {
      item = TopItem + p.Y;
    }
    // A click on the blank rows below a short list is ignored here; FocusItemNum alone would clamp
    // it to the last item. Item -1, from above the list, does pass and becomes 0.
    if (item < Range) FocusItemNum(item);
    GetEvent(event);
    if (event.What == evMouseUp) return;
    if ((event.What & (evMouseMove | evMouseAuto)) == 0) {
      // An event that does not belong to the drag goes back to the queue for normal handling.
      PutEvent(event);
      return;
    }
  }
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.What) {
    case evMouseDown: {
      TPoint p = MakeLocal(event.Mouse.Where);
      int item = TopItem + p.Y;
      if (event.Mouse.Double) {
        if (item < Range) {
          FocusItemNum(item);
          SelectItem(Focused);
        }
      } else {
        TrackMouse(event);
      }
      ClearEvent(event);
      break;
    }
    case evMouseWheel:
      if (VScrollBar != nullptr) {
        VScrollBar->HandleEvent(event);
      } else {
        FocusItemNum(Focused + event.Mouse.Wheel * TScrollBar::kWheelSteps);
      }
      ClearEvent(event);
      break;
    case evKeyDown: {
      if ((State & sfSelected) == 0) break;
      int page = std::max(1, Size.Y);
      int item;
      switch (event.KeyDown.KeyCode) {
        case kbUp:
          item = Focused - 1;
          break;
        case kbDown:
          item = Focused + 1;
          break;
        case kbPgUp:
          item = Focused - page;
          break;
        case kbPgDn:
          item = Focused + page;
          break;
        // Home and End go to the ends of the list, as users expect today.
        case kbHome:
        case kbCtrlPgUp:
          item = 0;
          break;
        case kbEnd:
        case kbCtrlPgDn:
          item = Range - 1;
          break;
        default:
          // Returns without clearing the event, so other views can still use the key.
          return;
      }
      if (event.KeyDown.KeyCode == kbPgUp || event.KeyDown.KeyCode == kbPgDn) {
        // A page moves the view with the focus, as far as the list allows.
        int top = std::clamp(TopItem + (item - Focused), 0, std::max(0, Range - Size.Y));
        // Set before the focus moves, so the focus keeps its row where it can. With 20 items, 5
        // rows, TopItem 0 and item 2 focused, PgDn gives TopItem 5 and item 7, still the third
        // row.
        TopItem = top;
      }
      FocusItemNum(item);
      ClearEvent(event);
      break;
    }
    case evBroadcast:
      if (VScrollBar != nullptr && event.Message.InfoPtr == VScrollBar) {
        if (event.Message.Command == cmScrollBarChanged) {
          if (VScrollBar->Value != Focused) FocusItemNum(VScrollBar->Value);
        } else if (event.Message.Command == cmScrollBarClicked) {
          Select();
        }
      }
      break;
    default:
      break;
  }
}

std::string TListBox::GetText(int item, int maxLen) const {
  if (item < 0 || item >= static_cast<int>(Items.size())) return {};
  return Items[static_cast<std::size_t>(item)].substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TListBox::NewList(std::vector<std::string> items) {
  Items = std::move(items);
  // Reset before SetRange, which would otherwise carry the old list's position over to the new
  // one.
  Focused = 0;
  TopItem = 0;
  SetRange(static_cast<int>(Items.size()));
  FocusItemNum(0);
}
