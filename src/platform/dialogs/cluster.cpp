/*
 * Draws items in columns and turns arrows, Space, hot keys and clicks into changes of Sel and
 * Value. Sel, the current item, is handled by the base, while the meaning of Value is left to
 * Mark, Press and MovedTo in the derived types. HandleEvent moves Sel or calls Press and then
 * redraws, and DrawBox asks Mark which items to mark. GetData and SetData carry Value alone.
 */
#include "platform/dialogs/cluster.h"

#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/views/group.h"
#include "platform/views/hot_keys.h"

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), Strings(std::move(items)) {
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  State |= sfCursorVis;
}

const TPalette* TCluster::GetPalette() const {
  // Normal, selected, hot letter, selected hot letter, disabled.
  static const TPalette palette{16, 17, 18, 18, 31};
  return &palette;
}

int TCluster::Column(int item) const {
  // Each column is as wide as its longest item plus the icon and a gap.
  if (Size.Y <= 0) return 0;
  int col = 0;
  int width = 0;
  // A column's width is added only when the next column begins. With 2 rows and text lengths 4, 6
  // and 3, item 2 starts at column 12, from 6 + 6; the 6 is five cells of icon and one of gap.
  for (int i = 0; i < static_cast<int>(Strings.size()) && i <= item; ++i) {
    if (i % Size.Y == 0) {
      col += width;
      width = 0;
    }
    width = std::max(width, CStrLen(Strings[static_cast<std::size_t>(i)]) + 6);
  }
  return col;
}

int TCluster::FindSel(TPoint local) const {
  if (!GetExtent().Contains(local)) return -1;
  int n = static_cast<int>(Strings.size());
  for (int i = 0; i < n; ++i) {
    if (Row(i) != local.Y) continue;
    int col = Column(i);
    // An item reaches up to its right neighbour on the same row; without one it owns the rest of
    // the row.
    int next = i + Size.Y < n ? Column(i + Size.Y) : Size.X;
    if (local.X >= col && local.X < next) return i;
  }
  return -1;
}

void TCluster::DrawBox(std::string_view icon, std::uint8_t marker) {
  std::uint16_t normal = GetColor(0x0301);
  std::uint16_t selected = GetColor(0x0402);
  std::uint16_t disabled = GetColor(0x0505);
  bool disabledAll = (State & sfDisabled) != 0;
  int n = static_cast<int>(Strings.size());
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal & 0xFF), Size.X);
    for (int i = y; i < n; i += Size.Y) {
      int col = Column(i);
      if (col >= Size.X) break;
      std::uint16_t colours = disabledAll ? disabled : (i == Sel && Focused()) ? selected : normal;
      // Clears up to the right edge; the next column then draws over its own part, so columns must
      // be drawn from left to right.
      b.MoveChar(col, ' ', static_cast<std::uint8_t>(colours & 0xFF), Size.X - col);
      b.MoveStr(col, icon, static_cast<std::uint8_t>(colours & 0xFF));
      // The icon is five cells wide, and its cell 2 is the blank between the brackets.
      if (Mark(i)) b.PutChar(col + 2, marker);
      b.MoveCStr(col + 5, Strings[static_cast<std::size_t>(i)], colours);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  SetCursor(Column(Sel) + 2, Row(Sel));
}

void TCluster::Draw() {}

// By default moving changes no mark, which is what check boxes need; radio buttons override it.
void TCluster::MovedTo(int) {}

void TCluster::MoveSel(int item) {
  int n = static_cast<int>(Strings.size());
  if (n == 0) return;
  // Wraps both ways: with 3 items, going up from item 0 gives -1 % 3 = -1, then 2. The test for no
  // items above prevents a division by zero.
  Sel = (item % n + n) % n;
  MovedTo(Sel);
  DrawView();
}

void TCluster::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  if (state & (sfSelected | sfFocused | sfDisabled)) DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (State & sfDisabled) return;
  int n = static_cast<int>(Strings.size());
  if (event.What == evMouseDown) {
    int item = FindSel(MakeLocal(event.Mouse.Where));
    if (item >= 0) {
      Sel = item;
      Press(item);
      DrawView();
    }
    // A click that hits no item is used up as well.
    ClearEvent(event);
    return;
  }
  if (event.What != evKeyDown || n == 0) return;
  std::uint16_t key = event.KeyDown.KeyCode;
  if (Focused() && Owner != nullptr && Owner->Phase == phFocused) {
    switch (key) {
      case kbUp:
        MoveSel(Sel - 1);
        ClearEvent(event);
        return;
      case kbDown:
        MoveSel(Sel + 1);
        ClearEvent(event);
        return;
      case kbLeft:
        MoveSel(Sel - Size.Y);
        ClearEvent(event);
        return;
      case kbRight:
        MoveSel(Sel + Size.Y);
        ClearEvent(event);
        return;
      case kbSpace:
        Press(Sel);
        DrawView();
        ClearEvent(event);
        return;
      default:
        break;
    }
  }
  // Unlike a button, a focused cluster takes plain letters in its own turn too, since it has no
  // use for typed text.
  bool plainAllowed = Owner != nullptr && (Owner->Phase == phPostProcess || Focused());
  for (int i = 0; i < n; ++i) {
    std::uint8_t hot = HotLetter(Strings[static_cast<std::size_t>(i)]);
    if (IsAltHotKey(key, hot) || (plainAllowed && IsPlainHotKey(key, hot))) {
      Select();
      Sel = i;
      Press(i);
      DrawView();
      ClearEvent(event);
      return;
    }
  }
}

void TCluster::GetData(TDataRecord& record) {
  // If the record yields no field, nothing is copied.
  if (std::uint16_t* field = record.Next<std::uint16_t>()) *field = Value;
}

void TCluster::SetData(TDataRecord& record) {
  if (std::uint16_t* field = record.Next<std::uint16_t>()) {
    Value = *field;
    DrawView();
  }
}

void TCheckBoxes::Draw() { DrawBox(" [ ] ", 'X'); }
// Value has 16 bits, so items from 16 on can be neither marked nor pressed. Value 0x000A marks
// items 1 and 3.
bool TCheckBoxes::Mark(int item) const { return item < 16 && (Value & (1u << item)) != 0; }
void TCheckBoxes::Press(int item) {
  if (item < 16) Value ^= static_cast<std::uint16_t>(1u << item);
}

void TRadioButtons::Draw() { DrawBox(" ( ) ", 0x07); }
bool TRadioButtons::Mark(int item) const { return item == Value; }
void TRadioButtons::Press(int item) { Value = static_cast<std::uint16_t>(item); }
// Arrows choose at once, so the mark travels with the current item.
void TRadioButtons::MovedTo(int item) { Value = static_cast<std::uint16_t>(item); }

void TRadioButtons::SetData(TDataRecord& record) {
  TCluster::SetData(record);
  // A value past the last item marks nothing and leaves Sel where it was.
  if (Value < Strings.size()) Sel = Value;
}
