/*
 * Keeps a stack of child views, bottom to top, and passes drawing, events, state flags, validation
 * and data exchange through it. Current is the child that gets focused keys and commands; Insert,
 * Remove and ExecView choose a new one through SetCurrent, which moves the selected and focused
 * flags along with it. Execute is the modal loop: it feeds events to HandleEvent until EndModal
 * has set EndState and Valid agrees. Where child code may change Children, the walk mostly runs
 * over a copy.
 */
#include "platform/views/group.h"

#include <algorithm>

#include "platform/views/application.h"

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  Options |= ofSelectable;
  // An owner's DispatchTo drops events outside a view's mask, so a narrower mask here would hide
  // those events from the children too.
  EventMask = 0xFFFF;
}

TGroup::~TGroup() { DestroyChildren(); }

void TGroup::DestroyChildren() {
  // Children may remove themselves from Children while being deleted.
  while (!Children.empty()) {
    TView* v = Children.back();
    // Taken off the list and unlinked before the delete, so that neither Children nor Owner still
    // points at a view that is being destroyed.
    Children.pop_back();
    v->Owner = nullptr;
    if (Current == v) Current = nullptr;
    delete v;
  }
}

void TGroup::Insert(TView* view) { InsertAbove(view, Children.empty() ? nullptr : Children.back()); }

void TGroup::InsertAbove(TView* view, TView* target) {
  if (view == nullptr) return;
  // A view has one owner at a time. This comes before the search for a position, because an erase
  // from this same Children would make that position invalid.
  if (view->Owner != nullptr) view->Owner->Remove(view);
  // With a group 80 wide and a view 31 wide this gives (80 - 31) / 2 = 24, so the odd column falls
  // on the right.
  if (view->Options & ofCenterX) view->Origin.X = (Size.X - view->Size.X) / 2;
  if (view->Options & ofCenterY) view->Origin.Y = (Size.Y - view->Size.Y) / 2;
  auto pos = Children.begin();
  if (target != nullptr) {
    auto t = std::find(Children.begin(), Children.end(), target);
    // A target that is not found means the top. This happens when the topmost child is inserted
    // again: it is its own target and was removed just above.
    pos = t == Children.end() ? Children.end() : t + 1;
  }
  Children.insert(pos, view);
  view->Owner = this;
  if (State & sfActive) view->SetState(sfActive, true);
  // The first selectable view gets the focus (a dialog's first control); a
  // top-select view (a window) is selected when it is inserted.
  if ((view->Options & ofSelectable) && (view->State & sfVisible) &&
      (Current == nullptr || (view->Options & ofTopSelect)))
    SetCurrent(view, normalSelect);
  // A shadow falls on the views behind, so they are drawn again too.
  if (Exposed()) {
    if (view->State & sfShadow) {
      Redraw();
    } else {
      view->DrawView();
    }
  }
}

void TGroup::Remove(TView* view) {
  auto it = std::find(Children.begin(), Children.end(), view);
  if (it == Children.end()) return;
  bool wasCurrent = Current == view;
  TRect area = view->GetBounds();
  if (view->State & sfShadow) area.B = area.B + TPoint{2, 1};
  Children.erase(it);
  view->Owner = nullptr;
  if (wasCurrent) {
    // Give the focus to the topmost selectable view left.
    Current = nullptr;
    // SetCurrent will see no old view now that Current is null, so the flags of the removed view
    // are cleared here.
    view->SetState(sfSelected | sfFocused, false);
    for (auto r = Children.rbegin(); r != Children.rend(); ++r) {
      if (((*r)->Options & ofSelectable) && ((*r)->State & sfVisible)) {
        SetCurrent(*r, normalSelect);
        break;
      }
    }
  }
  if (Exposed()) Redraw();
}

void TGroup::Destroy(TView* view) {
  if (view == nullptr) return;
  Remove(view);
  delete view;
}

bool TGroup::Contains(const TView* view) const {
  return std::find(Children.begin(), Children.end(), view) != Children.end();
}

int TGroup::IndexOf(const TView* view) const {
  auto it = std::find(Children.begin(), Children.end(), view);
  return it == Children.end() ? -1 : static_cast<int>(it - Children.begin());
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
  for (auto it = Children.rbegin(); it != Children.rend(); ++it)
    if (test(*it)) return *it;
  return nullptr;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
  // The copy lets action insert or remove children. A view taken out during the walk is skipped,
  // and one added during it is not visited.
  std::vector<TView*> snapshot = Children;
  for (TView* v : snapshot)
    if (Contains(v)) action(v);
}

// Focus reaches a child only while the group itself has it; otherwise SetState passes it to
// Current when the group is focused later.
void TGroup::FocusView(TView* view, bool enable) {
  if (view != nullptr && (State & sfFocused)) view->SetState(sfFocused, enable);
}

void TGroup::SelectView(TView* view, bool enable) {
  if (view != nullptr) view->SetState(sfSelected, enable);
}

// Current changes last, so code run by the flag changes still sees the old view there. With
// enterSelect the old view keeps sfSelected while a modal view runs, and leaveSelect relies on
// that by not setting it again.
void TGroup::SetCurrent(TView* view, TSelectMode mode) {
  if (Current == view) return;
  FocusView(Current, false);
  if (mode != enterSelect) SelectView(Current, false);
  if (mode != leaveSelect) SelectView(view, true);
  FocusView(view, true);
  Current = view;
}

void TGroup::SelectNext(bool forwards) {
  if (Current == nullptr || Children.empty()) return;
  int n = static_cast<int>(Children.size());
  int start = IndexOf(Current);
  for (int step = 1; step <= n; ++step) {
    // The second modulo keeps the index in range going backwards: with n = 4, start = 0 and step =
    // 1, -1 becomes 3. Step n arrives back at the start, so the search ends even when no other
    // view qualifies.
    int i = ((start + (forwards ? step : -step)) % n + n) % n;
    TView* v = Children[static_cast<std::size_t>(i)];
    if ((v->Options & ofSelectable) && (v->State & sfVisible) && (v->State & sfDisabled) == 0) {
      if (v != Current) v->Select();
      return;
    }
  }
}

bool TGroup::FocusNext(bool forwards) {
  SelectNext(forwards);
  return true;
}

void TGroup::Draw() {
  for (std::size_t i = 0; i < Children.size(); ++i) Children[i]->DrawView();
}

void TGroup::Redraw() { DrawView(); }

void TGroup::DispatchTo(TView* view, TEvent& event) {
  if (view == nullptr) return;
  // A disabled view still gets broadcasts, so it can follow changes elsewhere.
  if ((view->State & sfDisabled) && (event.What & (evMouse | evKeyboard | evCommand))) return;
  if (view->EventMask & event.What) view->HandleEvent(event);
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What == evNothing) return;
  std::vector<TView*> snapshot = Children;
  auto alive = [this](TView* v) { return Contains(v); };
  if (event.What & (evKeyboard | evCommand)) {
    // A view can be offered the same event in more than one pass, for example as Current and again
    // for ofPostProcess; Phase tells it which pass is running.
    Phase = phPreProcess;
    for (auto it = snapshot.rbegin(); it != snapshot.rend() && event.What != evNothing; ++it)
      if (alive(*it) && ((*it)->Options & ofPreProcess)) DispatchTo(*it, event);
    Phase = phFocused;
    // Current is read now, not before the first pass, because a pre-process handler may have
    // changed it.
    if (event.What != evNothing && Current != nullptr) DispatchTo(Current, event);
    Phase = phPostProcess;
    for (auto it = snapshot.rbegin(); it != snapshot.rend() && event.What != evNothing; ++it)
      if (alive(*it) && ((*it)->Options & ofPostProcess)) DispatchTo(*it, event);
    Phase = phFocused;
  } else if (event.What & evMouse) {
    Phase = phFocused;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
      TView* v = *it;
      // Only the topmost visible view under the mouse is tried. If it is disabled, the event does
      // not fall through to the view behind.
      if ((v->State & sfVisible) && v->MouseInView(event.Mouse.Where)) {
        DispatchTo(v, event);
        break;
      }
    }
  } else {
    Phase = phFocused;
    for (auto it = snapshot.rbegin(); it != snapshot.rend() && event.What != evNothing; ++it)
      if (alive(*it)) DispatchTo(*it, event);
  }
}

void TGroup::ChangeBounds(const TRect& bounds) {
  TRect before = RequestedBounds();
  TPoint delta{bounds.Width() - before.Width(), bounds.Height() - before.Height()};
  SetBounds(bounds);
  // A plain move has a zero delta and leaves the children alone; growing from 80x25 to 100x30
  // passes them (20, 5).
  if (delta.X != 0 || delta.Y != 0) {
    for (TView* v : std::vector<TView*>(Children)) v->FollowOwner(delta);
  }
  DrawView();
}

void TGroup::SetState(std::uint16_t state, bool enable) {
  TView::SetState(state, enable);
  // Active and dragging concern all children, focus only the current one. The mask keeps other
  // bits of a combined state from reaching them.
  if (state & (sfActive | sfDragging)) {
    for (TView* v : std::vector<TView*>(Children)) v->SetState(state & (sfActive | sfDragging), enable);
  }
  if ((state & sfFocused) && Current != nullptr) Current->SetState(sfFocused, enable);
}

bool TGroup::Valid(std::uint16_t command) {
  // Giving up the focus concerns the current view alone; for other commands a single refusal is
  // enough.
  if (command == cmReleasedFocus) return Current == nullptr || Current->Valid(command);
  for (TView* v : std::vector<TView*>(Children))
    if (!v->Valid(command)) return false;
  return true;
}

std::uint16_t TGroup::GetHelpCtx() const {
  std::uint16_t h = Current != nullptr ? Current->GetHelpCtx() : std::uint16_t{hcNoContext};
  return h != hcNoContext ? h : HelpCtx;
}

std::uint16_t TGroup::Execute() {
  do {
    // Cleared on each retry: after a refusal by Valid, a leftover command would end the inner loop
    // after one more event.
    EndState = 0;
    do {
      TEvent e;
      GetEvent(e);
      // A quit request (Ctrl-C, a signal, a closed terminal) ends every
      // modal view as Cancel and travels on to the application.
      if (e.What == evCommand && e.Message.Command == cmQuit && Owner != nullptr) {
        PutEvent(e);
        EndState = cmCancel;
        // Returns without asking Valid, so no child can hold up a quit.
        return EndState;
      }
      HandleEvent(e);
    } while (EndState == 0);
  } while (!Valid(EndState));
  return EndState;
}

void TGroup::EndModal(std::uint16_t command) {
  if (State & sfModal) {
    EndState = command;
  } else {
    TView::EndModal(command);
  }
}

std::uint16_t TGroup::ExecView(TView* view) {
  if (view == nullptr) return cmCancel;
  std::uint16_t saveOptions = view->Options;
  TGroup* saveOwner = view->Owner;
  // The modal run may delete this view, so it is looked up with Contains before it is used again.
  TView* saveCurrent = Current;
  TCommandSet saveCommands = CurCommandSet;
  // While selectable, the view could be made current by Insert with normalSelect, which would
  // deselect the old view before enterSelect can spare it.
  view->Options &= static_cast<std::uint16_t>(~ofSelectable);
  view->SetState(sfModal, true);
  // A view that already has an owner, such as a menu bar, keeps its place and is not removed
  // afterwards.
  if (saveOwner == nullptr) Insert(view);
  SetCurrent(view, enterSelect);
  std::uint16_t result = view->Execute();
  // The old current view first: removing the current view would select
  // another one, and leaveSelect would then leave nothing selected, so that
  // the next click on it only selected it again.
  if (Contains(saveCurrent)) SetCurrent(saveCurrent, leaveSelect);
  if (saveOwner == nullptr) Remove(view);
  view->SetState(sfModal, false);
  view->Options = saveOptions;
  // Commands enabled or disabled during the modal run are put back as they were.
  SetCommands(saveCommands);
  return result;
}

void TGroup::GetData(TDataRecord& record) {
  // The children share one record and SetData visits them in the same order, so moving a child
  // changes the exchange both ways.
  for (TView* v : Children) v->GetData(record);
}

void TGroup::SetData(TDataRecord& record) {
  for (TView* v : Children) v->SetData(record);
}
