// What the menu bar (menu_bar.h) and the boxes that drop down from it
// (menu_box.h) share: the items, the highlighted one, the keys and the mouse,
// and the modal loop of an open menu. Coordinates are view-local; boxes are
// made in the coordinates of the menu view's owner (the application, so
// screen coordinates).
//
// While closed, the menu bar sees the keys nobody else took (it post-processes):
// Alt with the hot letter of a top item opens that item, and every item's key
// code runs its command when the command is enabled. F10 (cmMenu) opens the
// bar on the item used last. An open menu runs its own modal loop; the chosen
// command is put into the event queue after the menu has closed.
//
// Colours (the views' palette, mapped to application entries 2..7): 1 text,
// 2 disabled item, 3 hot letter, 4 selected item, 5 selected disabled item,
// 6 selected hot letter.
#pragma once

#include "platform/views/menu.h"
#include "platform/views/view.h"

class TMenuView : public TView {
 public:
  // The view keeps a pointer to menu; the menu must outlive it.
  TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parent = nullptr);

  void HandleEvent(TEvent& event) override;
  // The modal loop of one menu level; gives the chosen command or 0.
  std::uint16_t Execute() override;
  std::uint16_t GetHelpCtx() const override;
  const TPalette* GetPalette() const override;

  // The item's cell area, view-local.
  virtual TRect GetItemRect(int index) const = 0;
  // The box that shows a submenu of this view, placed at `at` (owner coordinates).
  virtual TMenuView* NewSubView(TPoint at, TMenu* menu);
  virtual bool Horizontal() const { return false; }

  bool ItemEnabled(int index) const;
  TMenuView* TopMenu();

  TMenu* Menu;
  TMenuView* ParentMenu;
  int Current = -1;  // the highlighted item, -1 for none

  // How the last run of Execute ended.
  enum class TClosing : std::uint8_t { Chosen, Escaped, PassedOn };
  TClosing Closing = TClosing::Escaped;

 protected:
  // Colour pairs (normal in the low byte, hot letter in the high byte).
  std::uint16_t ItemColours(int index) const;
  // Not a separator and not cut off by the screen edge.
  bool Usable(int index) const;
  // The menu's text colour, for blanks and frames; the text part of a pair.
  std::uint8_t PlainColour() const;
  static std::uint8_t TextOf(std::uint16_t colours) { return static_cast<std::uint8_t>(colours & 0xFF); }

 private:
  enum class TStep : std::uint8_t { Stay, Choose, Leave, PassOn, Command };
  TStep KeyStep(const TEvent& e, bool& open, std::uint16_t& command);
  TStep MouseStep(const TEvent& e, bool& open, int justClosed);
  TStep LetterStep(const TEvent& e, bool& open, std::uint16_t& command);
  int ItemAt(TPoint local) const;
  int FirstUsable(int from) const;
  void Move(int delta);
  // True when `where` lies on an ancestor menu over one of its items other
  // than that menu's current one.
  bool OverOtherParentItem(TPoint where) const;
  bool InParentMenus(TPoint where) const;
  // Runs the submenu of the current item; gives its command (0 for none)
  // and whether it was closed with Esc.
  std::uint16_t RunSubMenu(bool& escaped);
  void Open(TEvent& event, bool replay);
};
