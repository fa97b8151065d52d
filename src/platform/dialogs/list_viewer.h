// List viewers: a one-column list of Range items, TopItem the first shown
// row, Focused the current item, with an optional vertical scroll bar
// whose value is the focused item. Arrows, PgUp/PgDn, Home/End and
// Ctrl-PgUp/Ctrl-PgDn move the focus; a click focuses an item, a double
// click selects it; the wheel scrolls as the bar's arrows do. Each row
// shows GetText from column 1, cut at the view's width. Selecting an item
// broadcasts cmListItemSelected to the owner; when no one takes it, the
// command OK follows, so a double click ends a selection dialog as Enter
// does. View-local coordinates.
#pragma once

#include <string>
#include <vector>

#include "platform/views/view.h"

class TScrollBar;

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, TScrollBar* vScrollBar);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;

  // The text of item, at most maxLen bytes.
  virtual std::string GetText(int item, int maxLen) const;
  virtual bool IsSelected(int item) const { return item == Focused; }
  virtual void SelectItem(int item);
  // Makes item the focused one and scrolls it into view.
  virtual void FocusItem(int item);
  // FocusItem with the item kept within the list.
  void FocusItemNum(int item);
  void SetRange(int range);

  TScrollBar* VScrollBar;
  int Range = 0;
  int TopItem = 0;
  int Focused = 0;

 private:
  void TrackMouse(TEvent& event);
  void UpdateScrollBar();
};

// A list viewer over a list of texts that it keeps.
class TListBox : public TListViewer {
 public:
  using TListViewer::TListViewer;

  std::string GetText(int item, int maxLen) const override;
  // Replaces the list; the focus goes to the first item.
  void NewList(std::vector<std::string> items);

  std::vector<std::string> Items;
};
