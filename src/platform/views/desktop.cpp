/*
 * Fills the desktop with a pattern and cycles its windows on cmNext and cmPrev. Both commands skip
 * the background and views that are hidden or not selectable. The inherited handling runs first,
 * so a view can use up a command before the desktop acts on it.
 */
#include "platform/views/desktop.h"

TBackground::TBackground(const TRect& bounds, std::uint8_t pattern) : TView(bounds), Pattern(pattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, Pattern, MapColor(1), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

const TPalette* TBackground::GetPalette() const {
  static const TPalette palette{0x01};
  return &palette;
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Background = new TBackground(GetExtent(), kDefaultPattern);
  Insert(Background);
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
    case cmNext: {
      // The bottom-most window comes to the front, so F6 visits them all.
      for (TView* v : Children) {
        if (v != Background && (v->Options & ofSelectable) && (v->State & sfVisible) && v != Current) {
          // Selecting reorders Children, so the loop must end here.
          v->Select();
          break;
        }
      }
      ClearEvent(event);
      break;
    }
    case cmPrev:
      // The front window goes to the back (just above the background).
      if (Current != nullptr && Current != Background) {
        TView* old = Current;
        old->PutInFrontOf(Background);
        // Children runs from back to front. With A, B and C, C foremost, C has just moved behind
        // A, and this reverse search selects B.
        for (auto it = Children.rbegin(); it != Children.rend(); ++it) {
          if (*it != Background && ((*it)->Options & ofSelectable) && ((*it)->State & sfVisible)) {
            (*it)->Select();
            break;
          }
        }
      }
      ClearEvent(event);
      break;
    default:
      break;
  }
}
