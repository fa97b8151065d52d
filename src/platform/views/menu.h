// Menus as data: a menu is a list of items; an item runs a command, opens a
// submenu or is a separator line. Texts are CP866 with a tilde pair around
// the hot letter. Build them with the New* helpers:
//
//   TMenu{NewSubMenu("~К~ниги"_866, {
//             NewItem("Выбор ~к~ниги"_866, cmSelectBook, kbF3, "F3"),
//             NewLine(),
//             NewItem("Вы~х~од"_866, cmQuit, kbAltX, "Alt-X"),
//         })}
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/views/commands.h"

struct TMenu;

struct TMenuItem {
  TMenuItem();
  ~TMenuItem();
  // Copies take their own copy of the submenu, so item lists can be written
  // as initializer lists.
  TMenuItem(const TMenuItem& other);
  TMenuItem& operator=(const TMenuItem& other);
  TMenuItem(TMenuItem&&) noexcept;
  TMenuItem& operator=(TMenuItem&&) noexcept;

  bool IsLine() const { return Name.empty(); }
  bool IsSubMenu() const { return SubMenu != nullptr; }

  std::string Name;                 // with the tilde pair; empty for a separator
  std::uint16_t Command = 0;        // 0 for a submenu or a separator
  std::uint16_t KeyCode = kbNoKey;  // hot key that works with the menu closed too
  std::uint16_t HelpCtx = hcNoContext;
  std::string KeyLabel;  // shown right-aligned ("Ctrl-F4"); may be empty
  std::unique_ptr<TMenu> SubMenu;
};

struct TMenu {
  TMenu() = default;
  TMenu(std::initializer_list<TMenuItem> items) : Items(items) {}

  std::vector<TMenuItem> Items;
  // The item selected when the menu opens: the one used last.
  int Default = 0;
};

TMenuItem NewItem(std::string_view name, std::uint16_t command, std::uint16_t keyCode = kbNoKey,
                  std::string_view keyLabel = {}, std::uint16_t helpCtx = hcNoContext);
TMenuItem NewSubMenu(std::string_view name, TMenu menu, std::uint16_t helpCtx = hcNoContext);
TMenuItem NewLine();

// The item of the menu tree whose hot key is keyCode (first found, depth
// first), or nullptr.
const TMenuItem* FindHotKey(const TMenu& menu, std::uint16_t keyCode);
