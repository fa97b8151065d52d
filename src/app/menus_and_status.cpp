/*
 * Builds the menu tree and the status-line definitions as plain values; no command is carried out
 * here. TReaderApp::InitMenuBar and InitStatusLine give them to the views, and a chosen item
 * reaches the application as its command number. TReaderApp::Idle enables and disables many of
 * these commands by number, so the items carry no state of their own.
 */
#include "app/menus_and_status.h"

#include "commands/program_commands.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"

// Tildes enclose an item's hot letter. The key code and the key label are separate arguments, so
// changing a key means editing both. cmClearRecent has neither, so no key is tied to it here. A
// new item that needs a book window also belongs in kWindowCommands of reader_app.cpp, or Idle
// will not switch it off on an empty desktop.
TMenu ReaderMenu() {
  return TMenu{
      NewSubMenu("~К~ниги"_866,
                 {
                     NewItem("Выбор ~к~ниги"_866, cmSelectBook, kbF3, "F3"),
                     NewItem("Выбор ~о~ткрывавшейся книги"_866, cmRecentBooks, kbF4, "F4"),
                     NewItem("Сменить ~д~иректорий"_866, cmChangeBookDir, kbAltD, "Alt-D"),
                     NewLine(),
                     NewItem("О~ч~истить список открывавшихся книг"_866, cmClearRecent),
                     NewLine(),
                     NewItem("Вы~х~од"_866, cmQuit, kbAltX, "Alt-X"),
                 }),
      NewSubMenu("~П~равка"_866,
                 {
                     NewItem("~Н~азад"_866, cmBack, kbBack, "Backspace"),
                     NewLine(),
                     NewItem("Новая ~з~акладка"_866, cmNewBookmark, kbIns, "Ins"),
                     NewItem("~С~писок закладок"_866, cmBookmarkList, kbF5, "F5"),
                     NewItem("Текущая ~з~акладка"_866, cmCurrentBookmark, kbEnter, "Enter"),
                     NewLine(),
                     NewItem("~И~скать"_866, cmFindText, kbF7, "F7"),
                     NewItem("Искать ~д~альше"_866, cmFindAgain, kbShiftF7, "Shift-F7"),
                     NewLine(),
                     NewItem("Перейти к строке..."_866, cmGoToLine, kbAltL, "Alt-L"),
                     // The book window's keys beyond the first version's.
                     NewLine(),
                     NewItem("С~о~держание"_866, cmContents, kbF2, "F2"),
                     NewItem("Найти ~в~се"_866, cmFindAll, kbCtrlF7, "Ctrl-F7"),
                     NewItem("Искать н~а~зад"_866, cmFindBack, kbAltF7, "Alt-F7"),
                     NewItem("~К~одировка"_866, cmCycleEncoding, kbCtrlE, "Ctrl-E"),
                     NewItem("~П~еренос строк"_866, cmToggleWrap, kbCtrlW, "Ctrl-W"),
                 }),
      NewSubMenu("~Н~астройки"_866,
                 {
                     NewItem("~О~пции"_866, cmOptions, kbF9, "F9"),
                     NewItem("~Ц~вета"_866, cmColors, kbF8, "F8"),
                 }),
      // The label of Prev is the program's own, letter for letter.
      NewSubMenu("~О~кна"_866,
                 {
                     NewItem("~С~ледующее"_866, cmNext, kbF6, "F6"),
                     NewItem("~П~редыдущее"_866, cmPrev, kbShiftF6, "Shist-F6"),
                     NewItem("~З~акрыть"_866, cmClose, kbCtrlF4, "Ctrl-F4"),
                 }),
  };
}

// The first two numbers of a definition are the lowest and highest help context it serves. The
// ranges do not overlap: context 100 misses 1 to 99 and 0 to 0 and takes the third. A context
// above 100 matches none of them. The entry with empty text ties F10 to cmMenu without putting
// words on the row.
std::vector<TStatusDef> ReaderStatusDefs() {
  return {
      {1, 99, {{"", kbF10, cmMenu}, {"~F1~ Справка"_866, kbF1, cmHelp}}},
      {0,
       0,
       {{"", kbF10, cmMenu},
        {"~F1~ Справка"_866, kbF1, cmHelp},
        {"~Alt-X~ Выход"_866, kbAltX, cmQuit},
        {"~Ctrl-F4~ Закрыть"_866, kbCtrlF4, cmClose},
        {"~F3~ Выбор книги"_866, kbF3, cmSelectBook}}},
      {hcBookWindow,
       hcBookWindow,
       {{"", kbF10, cmMenu},
        {"~F1~ Справка"_866, kbF1, cmHelp},
        {"~Ctrl-F4~ Закрыть"_866, kbCtrlF4, cmClose},
        {"~F7~ Поиск"_866, kbF7, cmFindText},
        {"~Shift-F7~ Искать дальше"_866, kbShiftF7, cmFindAgain}}},
  };
}
