/*
 * Words the messages about a state file that is not available, busy or left pending. The functions
 * only return text: main prints it on the standard error, while the application's constructor
 * shows the warning in a message box.
 */
#include "app/state_notes.h"

#include "platform/dialogs/message_box.h"
#include "platform/text/cp866.h"

// The constructor of TReaderApp turns error 5 from OpenPrivate into NotPrivate, whose text has no
// number; another code, say 3, ends as "(error 3)". NoHome and None leave the switch for the
// general text at the end.
std::string NoStateDirectoryReason(const sys::TStateDirChoice& choice, bool russian) {
  const std::string_view tried = choice.Tried;
  switch (choice.Problem) {
    case sys::TStateDirProblem::CannotMake:
      return russian ? FormatText("не удалось создать директорий %s (ошибка %d)"_866,
                                  {tried, static_cast<long long>(choice.Error)})
                     : FormatText("the directory %s cannot be made (error %d)",
                                  {tried, static_cast<long long>(choice.Error)});
    case sys::TStateDirProblem::NotPrivate:
      return russian
                 ? FormatText("директорий %s не принадлежит пользователю или открыт для записи другим"_866,
                              {tried})
                 : FormatText("the directory %s is not the user's own, or others may write to it", {tried});
    case sys::TStateDirProblem::NoHome:
    case sys::TStateDirProblem::None:
      break;
  }
  return russian
             ? std::string("нет своего директория для файла состояния (задайте HOME или XDG_STATE_HOME)"_866)
             : std::string("no directory of the user's own for the state file (set HOME or XDG_STATE_HOME)");
}

// Russian whatever the locale, like the menus it appears over. The reason starts in lower case to
// follow the colon.
std::string StateNotKeptWarning(const sys::TStateDirChoice& choice) {
  return std::string("Настройки и места чтения в этот раз не будут сохранены: "_866) +
         NoStateDirectoryReason(choice, true) + ".";
}

// Ends in a colon and a space because main passes the lock's path to PrintError as a second
// argument.
std::string StateWaitNote(bool russian) {
  return russian ? std::string(
                       "ждём, пока другая копия программы освободит файл состояния (Ctrl-C - не ждать): "_866)
                 : "waiting for another copy of the program to release the state (Ctrl-C gives up): ";
}

// Used for TStateSave::Pending; the pending file's path follows the colon.
std::string StatePendingNote(bool russian) {
  return russian
             ? std::string(
                   "состояние не записано в файл состояния; оно сохранено отдельно, и его примет следующий запуск: "_866)
             : "the state file was not replaced; this run's state is kept apart for the next run to take "
               "in: ";
}
