/*
 * Menu trees are plain values here: the helpers fill items, a submenu is owned by its item and
 * copied along with it, and FindHotKey walks the finished tree.
 */
#include "platform/views/menu.h"

// These are defined here because the header knows TMenu only as a forward declaration at that
// point, and unique_ptr needs the complete type to delete it.
TMenuItem::TMenuItem() = default;
TMenuItem::~TMenuItem() = default;
TMenuItem::TMenuItem(TMenuItem&&) noexcept = default;
TMenuItem& TMenuItem::operator=(TMenuItem&&) noexcept = default;

TMenuItem::TMenuItem(const TMenuItem& other)
    : Name(other.Name),
      Command(other.Command),
      KeyCode(other.KeyCode),
      HelpCtx(other.HelpCtx),
      KeyLabel(other.KeyLabel),
      SubMenu(other.SubMenu != nullptr ? std::make_unique<TMenu>(*other.SubMenu) : nullptr) {}

TMenuItem& TMenuItem::operator=(const TMenuItem& other) {
  if (this != &other) {
    // The full copy comes first, so a failed allocation leaves this item unchanged.
    TMenuItem copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TMenuItem NewItem(std::string_view name, std::uint16_t command, std::uint16_t keyCode,
                  std::string_view keyLabel, std::uint16_t helpCtx) {
  TMenuItem item;
  item.Name = name;
  item.Command = command;
  item.KeyCode = keyCode;
  item.KeyLabel = keyLabel;
  item.HelpCtx = helpCtx;
  return item;
}

TMenuItem NewSubMenu(std::string_view name, TMenu menu, std::uint16_t helpCtx) {
  TMenuItem item;
  item.Name = name;
  item.HelpCtx = helpCtx;
  item.SubMenu = std::make_unique<TMenu>(std::move(menu));
  return item;
}

TMenuItem NewLine() { return {}; }

const TMenuItem* FindHotKey(const TMenu& menu, std::uint16_t keyCode) {
  // Items without a hot key hold kbNoKey themselves, so searching for it would hit the first such
  // command.
  if (keyCode == kbNoKey) return nullptr;
  for (const TMenuItem& item : menu.Items) {
    // A submenu's own KeyCode is not looked at, only its contents.
    if (item.IsSubMenu()) {
      if (const TMenuItem* found = FindHotKey(*item.SubMenu, keyCode)) return found;
    } else if (!item.IsLine() && item.Command != 0 && item.KeyCode == keyCode) {
      return &item;
    }
  }
  return nullptr;
}
