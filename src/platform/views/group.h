// A group: a view made of subviews. Children run from the bottom-most
// (index 0) to the topmost (back); insertion puts a view on top, and the
// insertion order is also the Tab order and the order of data exchange.
// The group owns its children and deletes them when it is destroyed.
#pragma once

#include <functional>
#include <vector>

#include "platform/views/view.h"

enum TPhase : std::uint8_t { phFocused, phPreProcess, phPostProcess };
enum TSelectMode : std::uint8_t { normalSelect, enterSelect, leaveSelect };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;

  // Takes ownership; the view goes on top and is drawn.
  void Insert(TView* view);
  // Inserts view directly in front of target (nullptr: at the bottom).
  void InsertAbove(TView* view, TView* target);
  // Takes the view out without deleting it.
  void Remove(TView* view);
  // Takes the view out and deletes it.
  void Destroy(TView* view);
  bool Contains(const TView* view) const;
  int IndexOf(const TView* view) const;

  TView* FirstThat(const std::function<bool(TView*)>& test) const;  // topmost first
  void ForEach(const std::function<void(TView*)>& action);          // insertion order

  void SetCurrent(TView* view, TSelectMode mode);
  // Selects the next (or previous) selectable view in Tab order.
  void SelectNext(bool forwards);
  bool FocusNext(bool forwards);

  void Draw() override;
  void Redraw();
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;
  void SetState(std::uint16_t state, bool enable) override;
  bool Valid(std::uint16_t command) override;
  std::uint16_t GetHelpCtx() const override;
  std::uint16_t Execute() override;
  void EndModal(std::uint16_t command) override;
  // Runs view modally inside this group (inserting it when it has no owner
  // yet, taking it out afterwards); gives the command that ended it.
  std::uint16_t ExecView(TView* view);
  void GetData(TDataRecord& record) override;
  void SetData(TDataRecord& record) override;

  std::vector<TView*> Children;
  TView* Current = nullptr;
  TPhase Phase = phFocused;
  std::uint16_t EndState = 0;

 protected:
  // Deletes every child, topmost first.
  void DestroyChildren();

 private:
  void DispatchTo(TView* view, TEvent& event);
  void FocusView(TView* view, bool enable);
  void SelectView(TView* view, bool enable);
};
