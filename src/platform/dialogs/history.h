// The history of an input line: a small button ▐↓▌ beside the line that
// opens a list of the line's earlier texts (history list HistoryId of the
// program-wide history buffer) in a window just below the line. Choosing an
// entry puts it into the line. The line's text joins the list when the
// dialog ends with anything but Cancel. Down arrow in the focused line
// opens the list too. Coordinates of the window: the owner's.
#pragma once

#include <string>

#include "platform/dialogs/list_viewer.h"
#include "platform/views/window.h"

class TInputLine;

// The list inside the history window: Enter or a double click chooses.
class THistoryViewer : public TListBox {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* vScrollBar, std::uint8_t historyId);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SelectItem(int item) override;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, std::uint8_t historyId);

  const TPalette* GetPalette() const override;
  // A click outside the list closes it, as does its close icon.
  void HandleEvent(TEvent& event) override;
  // The chosen text.
  std::string GetSelection() const;

  THistoryViewer* Viewer = nullptr;
};

class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* link, std::uint8_t historyId);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // Opens the list; gives true when an entry was chosen.
  bool Open();

  TInputLine* Link;
  std::uint8_t HistoryId;
};
