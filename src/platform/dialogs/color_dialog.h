// The colour dialog: the user picks a group and an item of it (each item
// names one entry of the application palette), then the item's text and
// background colours (on a monochrome screen one of four looks instead),
// while a sample shows the result. It edits a copy of the palette that it
// takes as its data (the palette's bytes) and gives back unless cancelled;
// the screen itself keeps its colours until the caller applies the copy.
// Dialog-local coordinates.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/list_viewer.h"

struct TColorItem {
  std::string Name;
  std::uint8_t Index;  // application palette entry, from 1
};

struct TColorGroup {
  std::string Name;
  std::vector<TColorItem> Items;
};

// Broadcasts inside the dialog.
enum : std::uint16_t {
  cmColorForegroundChanged = 71,  // InfoLong: the colour
  cmColorBackgroundChanged = 72,
  cmNewColorItem = 74,   // InfoLong: the group's number
  cmNewColorIndex = 75,  // InfoLong: the palette entry
};

// A grid of the 16 text colours or the 8 background colours, four a row.
class TColorSelector : public TView {
 public:
  enum TKind : std::uint8_t { csForeground, csBackground };
  TColorSelector(const TRect& bounds, TKind kind);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  void SetColor(std::uint8_t color);

  TKind Kind;
  std::uint8_t Color = 0;

 private:
  int Count() const { return Kind == csForeground ? 16 : 8; }
  void Choose(int color);
};

// The looks of a monochrome screen: normal, highlight, underline, inverse.
class TMonoSelector : public TRadioButtons {
 public:
  explicit TMonoSelector(const TRect& bounds);

  void Press(int item) override;
  void MovedTo(int item) override;
  void SetColor(std::uint8_t attr);
  // The dialog's data goes to the palette, not to these buttons.
  void GetData(TDataRecord&) override {}
  void SetData(TDataRecord&) override {}

  static constexpr std::uint8_t kAttrs[4] = {0x07, 0x0F, 0x01, 0x70};
};

// The sample: its text in the attribute being edited.
class TColorDisplay : public TView {
 public:
  TColorDisplay(const TRect& bounds, std::string_view text);

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  // The attribute to show and edit; nullptr shows nothing.
  void SetColor(std::uint8_t* attr);

  std::uint8_t* Color = nullptr;
  std::string Text;
};

class TColorGroupList : public TListViewer {
 public:
  TColorGroupList(const TRect& bounds, TScrollBar* vScrollBar, const std::vector<TColorGroup>* groups);

  std::string GetText(int item, int maxLen) const override;
  void FocusItem(int item) override;

  const std::vector<TColorGroup>* Groups;
};

class TColorItemList : public TListViewer {
 public:
  TColorItemList(const TRect& bounds, TScrollBar* vScrollBar, const std::vector<TColorGroup>* groups);

  std::string GetText(int item, int maxLen) const override;
  void FocusItem(int item) override;
  void HandleEvent(TEvent& event) override;

  const std::vector<TColorGroup>* Groups;
  int Group = 0;
};

class TColorDialog : public TDialog {
 public:
  explicit TColorDialog(std::vector<TColorGroup> groups);

  void HandleEvent(TEvent& event) override;
  // The data is one text field: the palette's bytes.
  void GetData(TDataRecord& record) override;
  void SetData(TDataRecord& record) override;

  std::vector<TColorGroup> Groups;
  std::string Pal;  // the copy being edited
  TColorGroupList* GroupList = nullptr;
  TColorItemList* ItemList = nullptr;
  TColorSelector* ForSel = nullptr;
  TColorSelector* BakSel = nullptr;
  TMonoSelector* MonoSel = nullptr;
  TColorDisplay* Display = nullptr;

 private:
  void ShowEntry(int index);
  int index_ = 0;
};
