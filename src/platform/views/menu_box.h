// A box of menu items that drops down from the bar or from another box,
// framed, with each item's key label or submenu mark. View-local
// coordinates; BoxRect works in the owner's.
#pragma once

#include "platform/views/menu.h"
#include "platform/views/menu_view.h"

class TMenuBox : public TMenuView {
 public:
  TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent);

  // The rectangle of a box for menu with its top left at `at`, moved left
  // and up as needed to lie within (0, 0)..limit.
  static TRect BoxRect(TPoint at, const TMenu& menu, TPoint limit);

  void Draw() override;
  TRect GetItemRect(int index) const override;
};
