/*
 * Lets the user edit the attribute bytes of a palette copy, with the views linked by broadcasts
 * that run synchronously through Owner->HandleEvent. Focusing a group makes the item list load
 * that group and focus its first item; focusing an item sends its palette index, and ShowEntry
 * then points the sample at that byte of Pal and loads the selectors. A choice in a selector is
 * broadcast back, and the sample itself writes the new colour into Pal. SetData has to fill Pal
 * before there is anything to edit, and GetData hands the edited bytes back.
 */
#include "platform/dialogs/color_dialog.h"

#include <algorithm>

#include "platform/dialogs/button.h"
#include "platform/dialogs/label.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/group.h"
#include "platform/views/scroll_bar.h"

namespace {
constexpr std::uint8_t kCellChar = 0xDB;  // █
constexpr std::uint8_t kMarkChar = 0x08;  // ◘ on the chosen colour

// The group and item shown last, so that the dialog opens where it was left.
int lastGroup = 0;
int lastItem = 0;

// A negative maxLen is raised to 0 first, since as a size_t it would become huge and return the
// whole text.
std::string Cut(const std::string& s, int maxLen) {
  return s.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}
}  // namespace

TColorSelector::TColorSelector(const TRect& bounds, TKind kind) : TView(bounds), Kind(kind) {
  Options |= ofSelectable | ofFirstClick;
  EventMask |= evBroadcast;
}

void TColorSelector::Draw() {
  std::uint8_t back = MapColor(6);
  for (int row = 0; row < Size.Y; ++row) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', back, Size.X);
    for (int col = 0; col < 4; ++col) {
      // Cells are three columns wide and four to a row: colour 6 lies in row 1, columns 6 to 8,
      // with its mark in column 7. The full block shows just the foreground, so k serves as the
      // whole attribute.
      int k = row * 4 + col;
      if (k >= Count()) break;
      b.MoveChar(col * 3, kCellChar, static_cast<std::uint8_t>(k), 3);
      if (k == Color) {
        b.PutChar(col * 3 + 1, kMarkChar);
        // Black on black would hide the mark.
        if (k == 0) b.PutAttribute(col * 3 + 1, 0x70);
      }
    }
    WriteLine(0, row, Size.X, 1, b);
  }
}

// Redraws but sends no broadcast, so loading an entry does not write back into the palette.
void TColorSelector::SetColor(std::uint8_t color) {
  Color = static_cast<std::uint8_t>(color % Count());
  DrawView();
}

void TColorSelector::Choose(int color) {
  int n = Count();
  // In C++ the result of % keeps the sign of the dividend, so n is added before the second one:
  // Left from 0 gives -1 and wraps to 15 of 16, Up from 2 of 8 gives -2 and wraps to 6.
  Color = static_cast<std::uint8_t>((color % n + n) % n);
  DrawView();
  TEvent e =
      TEvent::Broadcast(Kind == csForeground ? cmColorForegroundChanged : cmColorBackgroundChanged, this);
  e.Message.InfoLong = Color;
  if (Owner != nullptr) Owner->HandleEvent(e);
}

void TColorSelector::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evMouseDown) {
    // The colour under the mouse, following it while the button is held.
    for (;;) {
      TPoint p = MakeLocal(event.Mouse.Where);
      if (GetExtent().Contains(p)) {
        int k = p.Y * 4 + p.X / 3;
        // A drag within the chosen cell is ignored, so a broadcast goes out only when the colour
        // changes.
        if (p.X / 3 < 4 && k < Count() && k != Color) Choose(k);
      }
      GetEvent(event);
      if (event.What == evMouseUp) break;
      // An event of another kind ends the drag and is put back in the queue, because the caller's
      // copy is cleared below.
      if ((event.What & (evMouseMove | evMouseAuto)) == 0) {
        PutEvent(event);
        break;
      }
    }
    ClearEvent(event);
  } else if (event.What == evKeyDown && (State & sfSelected)) {
    switch (event.KeyDown.KeyCode) {
      case kbLeft:
        Choose(Color - 1);
        break;
      case kbRight:
        Choose(Color + 1);
        break;
      case kbUp:
        Choose(Color - 4);
        break;
      case kbDown:
        Choose(Color + 4);
        break;
      default:
        return;
    }
    ClearEvent(event);
  }
}

TMonoSelector::TMonoSelector(const TRect& bounds)
    : TRadioButtons(bounds, {"Normal", "Highlight", "Underline", "Inverse"}) {
  EventMask |= evBroadcast;
}

void TMonoSelector::SetColor(std::uint8_t attr) {
  // An attribute that matches none of the looks shows as item 0; the palette byte itself is left
  // as it is.
  Value = 0;
  for (std::uint16_t i = 0; i < 4; ++i)
    if (kAttrs[i] == attr) Value = i;
  Sel = Value;
  DrawView();
}

void TMonoSelector::Press(int item) {
  TRadioButtons::Press(item);
  TEvent e = TEvent::Broadcast(cmColorForegroundChanged, this);
  e.Message.InfoLong = kAttrs[item & 3];
  if (Owner != nullptr) Owner->HandleEvent(e);
}

void TMonoSelector::MovedTo(int item) { Press(item); }

TColorDisplay::TColorDisplay(const TRect& bounds, std::string_view text) : TView(bounds), Text(text) {
  EventMask |= evBroadcast;
}

void TColorDisplay::Draw() {
  std::uint8_t attr = Color != nullptr ? *Color : MapColor(6);
  TDrawBuffer b;
  b.MoveChar(0, ' ', attr, Size.X);
  // Whole copies of the text fill the row: 6 characters in 14 columns start at 0 and 6, and the
  // last two columns stay blank. An empty text would never advance x, hence the test.
  if (!Text.empty())
    for (int x = 0; x + static_cast<int>(Text.size()) <= Size.X; x += static_cast<int>(Text.size()))
      b.MoveStr(x, Text, attr);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

void TColorDisplay::SetColor(std::uint8_t* attr) {
  Color = attr;
  DrawView();
}

void TColorDisplay::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What != evBroadcast || Color == nullptr) return;
  auto c = static_cast<std::uint8_t>(event.Message.InfoLong);
  // A colour change replaces one half of the attribute: 0x1E with text colour 15 becomes 0x1F, and
  // with background 4 becomes 0x4E. The monochrome looks set both halves, since inverse (0x70)
  // differs in the background too.
  if (event.Message.Command == cmColorForegroundChanged) {
    // From the monochrome looks the whole attribute, else the text colour.
    bool mono = dynamic_cast<TMonoSelector*>(static_cast<TView*>(event.Message.InfoPtr)) != nullptr;
    *Color = mono ? c : static_cast<std::uint8_t>((*Color & 0xF0) | (c & 0x0F));
    DrawView();
  } else if (event.Message.Command == cmColorBackgroundChanged) {
    *Color = static_cast<std::uint8_t>((*Color & 0x0F) | ((c & 0x0F) << 4));
    DrawView();
  }
}

TColorGroupList::TColorGroupList(const TRect& bounds, TScrollBar* vScrollBar,
                                 const std::vector<TColorGroup>* groups)
    : TListViewer(bounds, vScrollBar), Groups(groups) {
  SetRange(static_cast<int>(groups->size()));
}

std::string TColorGroupList::GetText(int item, int maxLen) const {
  if (item < 0 || item >= static_cast<int>(Groups->size())) return {};
  return Cut((*Groups)[static_cast<std::size_t>(item)].Name, maxLen);
}

void TColorGroupList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  // This may be out of range the next time, if the dialog is then built with fewer groups; the
  // constructor clamps it.
  lastGroup = item;
  TEvent e = TEvent::Broadcast(cmNewColorItem, this);
  e.Message.InfoLong = item;
  if (Owner != nullptr) Owner->HandleEvent(e);
}

TColorItemList::TColorItemList(const TRect& bounds, TScrollBar* vScrollBar,
                               const std::vector<TColorGroup>* groups)
    : TListViewer(bounds, vScrollBar), Groups(groups) {
  EventMask |= evBroadcast;
  SetRange(groups->empty() ? 0 : static_cast<int>(groups->front().Items.size()));
}

std::string TColorItemList::GetText(int item, int maxLen) const {
  if (Group < 0 || Group >= static_cast<int>(Groups->size())) return {};
  const auto& items = (*Groups)[static_cast<std::size_t>(Group)].Items;
  if (item < 0 || item >= static_cast<int>(items.size())) return {};
  return Cut(items[static_cast<std::size_t>(item)].Name, maxLen);
}

void TColorItemList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  if (Group < 0 || Group >= static_cast<int>(Groups->size())) return;
  const auto& items = (*Groups)[static_cast<std::size_t>(Group)].Items;
  if (item < 0 || item >= static_cast<int>(items.size())) return;
  lastItem = item;
  TEvent e = TEvent::Broadcast(cmNewColorIndex, this);
  e.Message.InfoLong = items[static_cast<std::size_t>(item)].Index;
  if (Owner != nullptr) Owner->HandleEvent(e);
}

void TColorItemList::HandleEvent(TEvent& event) {
  TListViewer::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmNewColorItem) {
    Group = static_cast<int>(event.Message.InfoLong);
    int count = Group >= 0 && Group < static_cast<int>(Groups->size())
                    ? static_cast<int>((*Groups)[static_cast<std::size_t>(Group)].Items.size())
                    : 0;
    // Focus and scroll position are reset before the range changes, so neither can point past the
    // end of a shorter group.
    Focused = 0;
    TopItem = 0;
    SetRange(count);
    if (count > 0) FocusItem(0);
    DrawView();
  }
}

TColorDialog::TColorDialog(std::vector<TColorGroup> groups)
    : TDialog(TRect(0, 0, 69, 18), "Colors"), Groups(std::move(groups)) {
  Options |= ofCentered;
  bool mono = TApplication::Running != nullptr && TApplication::Running->ScreenMode == 2;

  auto* bar = new TScrollBar(TRect(18, 3, 19, 14));
  Insert(bar);
  GroupList = new TColorGroupList(TRect(3, 3, 18, 14), bar, &Groups);
  Insert(GroupList);
  Insert(new TLabel(TRect(2, 2, 10, 3), "~Г~руппа"_866, GroupList));

  bar = new TScrollBar(TRect(49, 3, 50, 14));
  Insert(bar);
  ItemList = new TColorItemList(TRect(20, 3, 49, 14), bar, &Groups);
  Insert(ItemList);
  Insert(new TLabel(TRect(19, 2, 26, 3), "~П~ункт"_866, ItemList));

  ForSel = new TColorSelector(TRect(53, 3, 65, 7), TColorSelector::csForeground);
  Insert(ForSel);
  auto* forLabel = new TLabel(TRect(52, 2, 65, 3), "~Т~екст"_866, ForSel);
  Insert(forLabel);
  BakSel = new TColorSelector(TRect(53, 9, 65, 11), TColorSelector::csBackground);
  Insert(BakSel);
  auto* bakLabel = new TLabel(TRect(52, 8, 65, 9), "~Ф~он"_866, BakSel);
  Insert(bakLabel);

  Display = new TColorDisplay(TRect(52, 12, 66, 14), "Текст "_866);
  Insert(Display);

  // Both sets of controls are created on either kind of screen and one is hidden, so ShowEntry can
  // load all selectors without testing for null.
  MonoSel = new TMonoSelector(TRect(52, 3, 67, 7));
  Insert(MonoSel);
  auto* monoLabel = new TLabel(TRect(51, 2, 57, 3), "~Ц~вет"_866, MonoSel);
  Insert(monoLabel);
  // A monochrome screen has looks instead of colours.
  for (TView* v : {static_cast<TView*>(ForSel), static_cast<TView*>(forLabel), static_cast<TView*>(BakSel),
                   static_cast<TView*>(bakLabel)})
    if (mono) v->Hide();
  if (!mono) {
    MonoSel->Hide();
    monoLabel->Hide();
  }

  Insert(new TButton(TRect(44, 15, 54, 17), "O~K~", cmOK, bfDefault));
  Insert(new TButton(TRect(56, 15, 66, 17), "Отмена"_866, cmCancel, bfNormal));

  if (!Groups.empty()) {
    int group = std::clamp(lastGroup, 0, static_cast<int>(Groups.size()) - 1);
    // Taken before the group is focused, because that broadcast makes the item list focus item 0,
    // which overwrites lastItem.
    int item = lastItem;
    GroupList->FocusItem(group);
    ItemList->FocusItemNum(item);
  }
  GroupList->Select();
}

void TColorDialog::ShowEntry(int index) {
  // Kept even when Pal is still empty, as it is while the constructor runs, so that SetData can
  // show the entry once the bytes arrive.
  index_ = index;
  if (index < 1 || index > static_cast<int>(Pal.size())) {
    Display->SetColor(nullptr);
    return;
  }
  // Indexes count from 1, so entry 3 is Pal[2]. The sample keeps this address, which is good only
  // until Pal is reassigned.
  auto& attr = reinterpret_cast<std::uint8_t&>(Pal[static_cast<std::size_t>(index - 1)]);
  Display->SetColor(&attr);
  ForSel->SetColor(attr & 0x0F);
  BakSel->SetColor(static_cast<std::uint8_t>((attr >> 4) & 0x07));
  MonoSel->SetColor(attr);
}

void TColorDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmNewColorIndex)
    ShowEntry(static_cast<int>(event.Message.InfoLong));
}

void TColorDialog::SetData(TDataRecord& record) {
  if (std::string* field = record.Next<std::string>()) {
    Pal = *field;
    // Assigning may move the string's storage, so the sample must be pointed at the new bytes.
    ShowEntry(index_);
  }
}

void TColorDialog::GetData(TDataRecord& record) {
  if (std::string* field = record.Next<std::string>()) *field = Pal;
}
