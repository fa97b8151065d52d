// The menu bar on the top row: the titles of the program's menus, from the
// left. View-local coordinates.
#pragma once

#include "platform/views/menu.h"
#include "platform/views/menu_view.h"

class TMenuBar : public TMenuView {
 public:
  // The bar owns its menu.
  TMenuBar(const TRect& bounds, TMenu menu);

  void Draw() override;
  TRect GetItemRect(int index) const override;
  bool Horizontal() const override { return true; }

 private:
  TMenu own_;
};
