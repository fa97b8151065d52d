// The reader's menu bar and status line as data: every item with its text,
// key label, key code and command. The application's builders put them on
// the top and bottom rows.
#pragma once

#include <vector>

#include "platform/views/menu.h"
#include "platform/views/status_line.h"

// The four submenus "Книги", "Правка", "Настройки", "Окна".
TMenu ReaderMenu();
// Three definitions, tried in order: the dialogs (contexts 1..99), no
// context (the empty desktop), a book window (100).
std::vector<TStatusDef> ReaderStatusDefs();
