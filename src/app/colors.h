// The colour groups of the colours dialog, each item naming one entry of
// the application palette, and the handler of cmColors. The dialog edits a
// copy of the palette in use; after OK the copy replaces it and everything
// is drawn again in the new colours.
#pragma once

#include <vector>

#include "platform/dialogs/color_dialog.h"

class TApplication;
class TPalette;
class TReaderApp;

std::vector<TColorItem> DesktopColourList();
std::vector<TColorItem> MenuColourList();
// A dialog palette's 29 entries from offset + 1 (the program's dialogs: 32).
std::vector<TColorItem> DialogColourList(int offset);
// A window palette's 8 entries from offset + 0 (the book windows: 8).
std::vector<TColorItem> WindowColourList(int offset);
std::vector<TColorItem> HelpColourList();
// "Рабочий стол", "Меню", "Диалоги", "Окна", "Помощь".
std::vector<TColorGroup> ReaderColourGroups();

// Runs the colours dialog over palette; after anything but Cancel the edited
// palette is in place and the application drawn again. Gives the command
// that ended the dialog.
std::uint16_t RunColorsDialog(TApplication& app, TPalette& palette);
// The handler of cmColors: the palette of the screen mode in use.
void RunColorsDialog(TReaderApp& app);
