/*
 * Gives views their shared behaviour: geometry, clipped output, colours, state, events and the set
 * of enabled commands. The chain of Owner pointers carries most of it: coordinates, colours and
 * requests for events climb it view by view up to the running application. DrawView calls Draw
 * only for an exposed view, and the Write functions all end in WriteRow, which puts the uncovered
 * cells into the application's Screen. A group's Children run from back to front, an order that
 * both WriteRow and PutInFrontOf rely on. The command set is static, so one change holds for all
 * views.
 */
#include "platform/views/view.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/views/application.h"
#include "platform/views/group.h"

TCommandSet TView::CurCommandSet = [] {
  TCommandSet s;
  s.EnableAll();
  for (std::uint16_t c : {cmClose, cmZoom, cmResize, cmNext, cmPrev}) s.Disable(c);
  return s;
}();
bool TView::CommandSetChanged = false;

TView::TView(const TRect& bounds) { SetBounds(bounds); }

TView::~TView() {
  // Leaves the owner's child list before the memory goes, so Owner must still be alive here or
  // already be null.
  if (Owner != nullptr) Owner->Remove(this);
}

TRect TView::GetBounds() const { return {Origin, Origin + Size}; }
TRect TView::GetExtent() const { return {0, 0, Size.X, Size.Y}; }

void TView::SetBounds(const TRect& bounds) {
  requested_ = bounds;
  Origin = bounds.A;
  Size = {std::max(0, bounds.Width()), std::max(0, bounds.Height())};
}

// The kept bounds count only while they still match Origin and Size; if either was set directly,
// the actual bounds win.
TRect TView::RequestedBounds() const {
  TPoint cut{std::max(0, requested_.Width()), std::max(0, requested_.Height())};
  if (requested_.A == Origin && cut == Size) return requested_;
  return GetBounds();
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

// Each flagged edge moves by the owner's change of size. When the owner gains 3 columns, gfGrowHiX
// alone widens the view by 3, while together with gfGrowLoX it shifts the view by 3.
void TView::CalcBounds(TRect& bounds, TPoint delta) const {
  bounds = RequestedBounds();
  if (GrowMode & gfGrowLoX) bounds.A.X += delta.X;
  if (GrowMode & gfGrowHiX) bounds.B.X += delta.X;
  if (GrowMode & gfGrowLoY) bounds.A.Y += delta.Y;
  if (GrowMode & gfGrowHiY) bounds.B.Y += delta.Y;
}

void TView::FollowOwner(TPoint delta) {
  TRect r;
  CalcBounds(r, delta);
  ChangeBounds(r);
}

// Adds the origins of the view and all its owners: (0, 0) in a view at (2, 1), inside a topmost
// owner at (10, 5), becomes (12, 6). MakeLocal takes the same origins off again.
TPoint TView::MakeGlobal(TPoint p) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) p = p + v->Origin;
  return p;
}

TPoint TView::MakeLocal(TPoint p) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) p = p - v->Origin;
  return p;
}

bool TView::MouseInView(TPoint where) const { return GetExtent().Contains(MakeLocal(where)); }

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', MapColor(1), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

// True when the view and all its owners are visible and the chain ends at the running application,
// so a view not yet inserted can be changed without drawing.
bool TView::Exposed() const {
  const TView* v = this;
  for (; v->Owner != nullptr; v = v->Owner)
    if ((v->State & sfVisible) == 0) return false;
  return v == TApplication::Running && (v->State & sfVisible) != 0;
}

void TView::DrawView() {
  if (Exposed()) Draw();
}

namespace {
// A run of columns [A, B) on one row that is still to be written; Shadow says that it lies under a
// shadow.
struct Span {
  int A;
  int B;
  bool Shadow;
};

// Removes [c0, c1) from the spans, or marks it as shadowed.
void Cover(std::vector<Span>& spans, std::vector<Span>& scratch, int c0, int c1, bool shadow) {
  if (c0 >= c1) return;
  scratch.clear();
  for (const Span& s : spans) {
    if (s.B <= c0 || s.A >= c1) {
      scratch.push_back(s);
      continue;
    }
    // With [3, 6) taken from [0, 10), the pieces [0, 3) and [6, 10) keep their flag; the middle is
    // dropped, or kept and marked when shadow is set.
    if (s.A < c0) scratch.push_back({s.A, c0, s.Shadow});
    if (shadow) scratch.push_back({std::max(s.A, c0), std::min(s.B, c1), true});
    if (c1 < s.B) scratch.push_back({c1, s.B, s.Shadow});
  }
  spans.swap(scratch);
}
}  // namespace

// Starts with the part of the row inside this view and climbs the owners. At each level it shifts
// the spans to the owner's coordinates, clips them to the owner's area and takes away what
// siblings in front cover. What is left goes to the screen.
void TView::WriteRow(int x, int y, const TCell* cells, int count) {
  if ((State & sfVisible) == 0 || y < 0 || y >= Size.Y) return;
  int x0 = std::max(x, 0);
  int x1 = std::min(x + count, Size.X);
  if (x0 >= x1) return;
  // Kept between calls to reuse their storage, so calls must not overlap or come from several
  // threads.
  static std::vector<Span> spans;
  static std::vector<Span> scratch;
  spans.clear();
  spans.push_back({x0, x1, false});
  int dx = 0;  // this view's column 0 in the current level's coordinates
  int cy = y;
  const TView* v = this;
  while (v->Owner != nullptr) {
    const TGroup* g = v->Owner;
    dx += v->Origin.X;
    cy += v->Origin.Y;
    for (Span& s : spans) {
      s.A += v->Origin.X;
      s.B += v->Origin.X;
    }
    if (cy < 0 || cy >= g->Size.Y || (g->State & sfVisible) == 0) return;
    // These two calls cut the spans to the owner's columns, [0, Size.X).
    Cover(spans, scratch, std::numeric_limits<int>::min(), 0, false);
    Cover(spans, scratch, g->Size.X, std::numeric_limits<int>::max(), false);
    int index = g->IndexOf(v);
    // Only siblings after v lie in front of it; those before it cannot hide it.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < g->Children.size(); ++i) {
      const TView* s = g->Children[i];
      if ((s->State & sfVisible) == 0) continue;
      TRect r = s->GetBounds();
      if (cy >= r.A.Y && cy < r.B.Y) Cover(spans, scratch, r.A.X, r.B.X, false);
      if ((s->State & sfShadow) != 0) {
        // A shadow falls two columns to the right and one row below. For a sibling from (5, 2) to
        // (15, 6), end exclusive, it darkens columns 15 and 16 on rows 3 to 6, and columns 7 to 14
        // on row 6.
        if (cy > r.A.Y && cy <= r.B.Y) Cover(spans, scratch, r.B.X, r.B.X + 2, true);
        if (cy == r.B.Y) Cover(spans, scratch, r.A.X + 2, r.B.X, true);
      }
    }
    if (spans.empty()) return;
    v = g;
  }
  if (v != TApplication::Running) return;
  auto* app = TApplication::Running;
  TCellBuffer& screen = app->Screen;
  if (cy < 0 || cy >= screen.Height()) return;
  for (const Span& s : spans) {
    for (int sx = std::max(s.A, 0); sx < s.B && sx < screen.Width(); ++sx) {
      // Turns the screen column back into an index: with dx 10 and x 2, screen column 15 is view
      // column 5 and so cells[3]. A shadow changes the attribute and keeps the character.
      TCell c = cells[sx - dx - x];
      if (s.Shadow) c.Attr = kShadowAttr;
      screen.At(sx, cy) = c;
    }
  }
  app->ScreenChanged = true;
}

// The cells are packed row after row, w to a row, so a width of 1 writes a column, as a vertical
// scroll bar does.
void TView::WriteBuf(int x, int y, int w, int h, const TCell* cells) {
  for (int row = 0; row < h; ++row) WriteRow(x, y + row, cells + static_cast<std::ptrdiff_t>(row) * w, w);
}

// Repeats one line of cells on h rows. WriteRow may read w cells, so a shorter buffer is copied
// and widened first.
void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& b) {
  w = std::min(w, TDrawBuffer::kMaxWidth);
  if (w > b.Width()) {
    // Cells the view never filled are written as blanks.
    TDrawBuffer wide = b;
    wide.Extend(w);
    for (int row = 0; row < h; ++row) WriteRow(x, y + row, wide.Cells(), w);
    return;
  }
  for (int row = 0; row < h; ++row) WriteRow(x, y + row, b.Cells(), w);
}

void TView::WriteChar(int x, int y, std::uint8_t c, std::uint8_t colour, int count) {
  if (count <= 0) return;
  TDrawBuffer b;
  b.MoveChar(0, c, MapColor(colour), count);
  WriteLine(x, y, count, 1, b);
}

void TView::WriteStr(int x, int y, std::string_view s, std::uint8_t colour) {
  if (s.empty()) return;
  TDrawBuffer b;
  b.MoveStr(0, s, MapColor(colour));
  WriteLine(x, y, static_cast<int>(s.size()), 1, b);
}

const TPalette* TView::GetPalette() const { return nullptr; }

// Each palette on the way up translates the number for the next owner; views without one are
// passed over. A scroll bar's colour 2 becomes 5 by its own palette, and 5 is then looked up in
// the next palette above. Zero or a number past a palette's end gives kErrorAttr.
std::uint8_t TView::MapColor(std::uint8_t colour) const {
  if (colour == 0) return kErrorAttr;
  for (const TView* v = this; v != nullptr; v = v->Owner) {
    const TPalette* p = v->GetPalette();
    if (p == nullptr || p->Size() == 0) continue;
    if (colour > p->Size()) return kErrorAttr;
    colour = (*p)[colour];
    if (colour == 0) return kErrorAttr;
  }
  return colour;
}

// Maps the two bytes separately: 0x0301 holds colour 1 in the low byte and 3 in the high one. An
// empty high byte stays 0 instead of becoming the error colour.
std::uint16_t TView::GetColor(std::uint16_t colours) const {
  std::uint16_t result = MapColor(static_cast<std::uint8_t>(colours & 0xFF));
  if (colours >> 8)
    result |= static_cast<std::uint16_t>(MapColor(static_cast<std::uint8_t>(colours >> 8)) << 8);
  return result;
}

void TView::SetState(std::uint16_t state, bool enable) {
  std::uint16_t old = State;
  if (enable) {
    State |= state;
  } else {
    State &= static_cast<std::uint16_t>(~state);
  }
  // Without an owner or a real change the bits are stored and no one is told.
  if (Owner == nullptr || old == State) return;
  if (state & sfVisible) {
    // The whole owner is redrawn, since hiding a view must bring back what lay behind it. The
    // owner is asked because the view itself is no longer exposed once hidden.
    if (Owner->Exposed()) Owner->Redraw();
  }
  if (state & (sfCursorVis | sfCursorIns)) {
    if (TApplication::Running) TApplication::Running->ScreenChanged = true;
  }
  if (state & sfFocused) {
    Message(Owner, evBroadcast, static_cast<std::uint16_t>(enable ? cmReceivedFocus : cmReleasedFocus), this);
  }
}

void TView::Show() {
  if ((State & sfVisible) == 0) SetState(sfVisible, true);
}

void TView::Hide() {
  if (State & sfVisible) SetState(sfVisible, false);
}

void TView::Select() {
  if ((Options & ofSelectable) == 0 || Owner == nullptr) return;
  if (Options & ofTopSelect) MakeFirst();
  Owner->SetCurrent(this, normalSelect);
}

void TView::MakeFirst() { PutInFrontOf(nullptr); }

void TView::PutInFrontOf(TView* target) {
  // target nullptr: to the very front; otherwise directly in front of target.
  if (Owner == nullptr || target == this) return;
  TGroup* g = Owner;
  auto& ch = g->Children;
  auto it = std::find(ch.begin(), ch.end(), this);
  if (it == ch.end()) return;
  ch.erase(it);
  if (target == nullptr) {
    ch.push_back(this);
  } else {
    auto t = std::find(ch.begin(), ch.end(), target);
    // Further along the list is nearer the front, so the place is just after target: with children
    // 1, 2, 3, putting 1 in front of 2 gives 2, 1, 3. A target outside this group means the very
    // front.
    ch.insert(t == ch.end() ? ch.end() : t + 1, this);
  }
  if (g->Exposed()) g->Redraw();
}

void TView::SetCursor(int x, int y) {
  Cursor = {x, y};
  if (TApplication::Running) TApplication::Running->ScreenChanged = true;
}
void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }
void TView::NormalCursor() { SetState(sfCursorIns, false); }

// A click on an unselected view only selects it unless ofFirstClick is set. Derived handlers that
// call this first then see evNothing and do not act on that click.
void TView::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown && (State & (sfSelected | sfDisabled)) == 0 && (Options & ofSelectable)) {
    Select();
    if ((Options & ofFirstClick) == 0) ClearEvent(event);
  }
}

void TView::ClearEvent(TEvent& event) {
  event.What = evNothing;
  // Leaves the handler's address in the event, which Message returns to its sender.
  event.Message.InfoPtr = this;
}

void TView::GetEvent(TEvent& event) {
  if (Owner != nullptr) {
    Owner->GetEvent(event);
  } else {
    event.What = evNothing;
  }
}

void TView::PutEvent(const TEvent& event) {
  if (Owner != nullptr) Owner->PutEvent(event);
}

// Waits for an event in mask and returns false on release. Other events fetched meanwhile, keys
// included, are dropped.
bool TView::MouseEvent(TEvent& event, std::uint16_t mask) {
  do {
    GetEvent(event);
    // A quit request (a signal, a closed terminal) ends the wait as a
    // release would, and stays queued for the loop; otherwise a drag would
    // wait for ever for a release that never comes.
    if (event.What == evCommand && event.Message.Command == cmQuit) {
      PutEvent(event);
      return false;
    }
  } while ((event.What & (mask | evMouseUp)) == 0);
  return event.What != evMouseUp;
}

bool TView::Valid(std::uint16_t) { return true; }
std::uint16_t TView::GetHelpCtx() const { return HelpCtx; }
std::uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(std::uint16_t command) {
  TView* top = TopView();
  // Passes the command to the nearest modal view up the chain. The test against this keeps a modal
  // view that uses this version from calling itself without end.
  if (top != nullptr && top != this) top->EndModal(command);
}

TView* TView::TopView() {
  for (TView* v = this; v != nullptr; v = v->Owner)
    if (v->State & sfModal) return v;
  return nullptr;
}

void TView::GetData(TDataRecord&) {}
void TView::SetData(TDataRecord&) {}

bool TView::CommandEnabled(std::uint16_t command) { return CurCommandSet.Has(command); }

// Only a real change raises CommandSetChanged, so enabling a command twice gives no second notice.
void TView::EnableCommand(std::uint16_t command) {
  if (!CurCommandSet.Has(command)) {
    CurCommandSet.Enable(command);
    CommandSetChanged = true;
  }
}

void TView::DisableCommand(std::uint16_t command) {
  // Commands above 255 are left as they are and raise no flag.
  if (CurCommandSet.Has(command) && command <= 255) {
    CurCommandSet.Disable(command);
    CommandSetChanged = true;
  }
}

void TView::SetCommands(const TCommandSet& commands) {
  if (!(CurCommandSet == commands)) {
    CurCommandSet = commands;
    CommandSetChanged = true;
  }
}

// Delivers the event at once, before returning. The result is the InfoPtr left by whoever cleared
// the event, or nullptr if it was not handled.
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* info) {
  if (receiver == nullptr) return nullptr;
  TEvent e;
  e.What = what;
  e.Message.Command = command;
  e.Message.InfoPtr = info;
  receiver->HandleEvent(e);
  return e.What == evNothing ? e.Message.InfoPtr : nullptr;
}
