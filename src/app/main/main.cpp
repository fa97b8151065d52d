// The reader's entry point: --help and --version without a terminal, else
// the curses terminal, the application's start-up, its event loop and its
// shut-down. The terminal is given back on every path. Messages on the
// standard error are Russian in a Russian locale, English otherwise, and
// show any control character of a name as an escape.
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/reader_app.h"
#include "app/state_notes.h"
#include "library/book_lists.h"
#include "library/file_search.h"
#include "platform/screen/curses/curses_terminal.h"
#include "platform/screen/program_signals.h"
#include "platform/sys/charset.h"
#include "platform/sys/console_text.h"
#include "platform/sys/directory.h"
#include "platform/sys/names.h"
#include "platform/sys/program_path.h"
#include "platform/text/cp866.h"
#include "util/file_names.h"

namespace {

// Exit statuses besides 0 and 1 (no terminal): a book that could not be read
// after it was opened wins over a state that could not be saved.
constexpr int kExitBookUnreadable = 2;
constexpr int kExitStateNotSaved = 3;
// A wait for the lock this long is said on the standard error.
constexpr std::int64_t kShowWaitAfterMs = 500;

// Why the terminal could not be taken, in the user's language (CP866).
std::string OpenFailureText(const TOpenFailure& failure, bool russian) {
  const std::string term = cp866::FromUtf8(failure.Term);
  switch (failure.Error) {
    case TOpenError::NotATerminal:
      return russian ? std::string("стандартный ввод и вывод должны быть терминалом"_866)
                     : "standard input and output must be a terminal";
    case TOpenError::NoTerm:
      return russian ? std::string("переменная TERM не задана"_866) : "TERM is not set";
    case TOpenError::UnknownTerm:
      return (russian ? std::string("неизвестный тип терминала TERM="_866) : "unknown terminal type TERM=") +
             term;
    case TOpenError::NoCursorAddressing:
      return (russian ? std::string("терминал TERM="_866) : "the terminal TERM=") + term +
             (russian ? std::string(" не умеет перемещать курсор, нужен полноэкранный терминал"_866)
                      : " cannot move the cursor; a full-screen terminal is needed");
    case TOpenError::None:
    case TOpenError::AlreadyOpen:
    case TOpenError::System:
      break;
  }
  return russian ? std::string("не удалось открыть терминал"_866) : "cannot open the terminal";
}

}  // namespace

int main(int argc, char** argv) {
  sys::UseUserLocale();
  const bool russian = sys::RussianMessages();
  // Arguments come in the terminal's character set; names on disk are UTF-8.
  const std::string charset = sys::TerminalCharset();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ArgumentText(argv[i], charset));

  switch (FindInfoRequest(args)) {
    case TInfoRequest::Help: {
      // Named, not made: --help leaves no directory behind.
      std::string programDir = DirectoryOf(sys::ProgramPath());
      if (programDir.empty()) programDir = sys::GetCurrentDir();
      sys::PrintOutput(UsageText(sys::ChooseStateDirectory(programDir, false).Directory));
      return 0;
    }
    case TInfoRequest::Version:
      sys::PrintOutput(VersionText());
      return 0;
    case TInfoRequest::None:
      break;
  }

  RegisterLibraryTypes();
  DetectLongNames();

  TOpenFailure failure;
  std::unique_ptr<TCursesTerminal> terminal = TCursesTerminal::Open(nullptr, &failure);
  if (terminal == nullptr) {
    sys::PrintError(OpenFailureText(failure, russian));
    return 1;
  }
  bool fatal = false;
  std::string stateFile;
  sys::TStateDirChoice statePlace;
  std::vector<TArgumentNote> argumentNotes;
  {
    TReaderApp app(*terminal, {sys::ProgramPath(), std::move(args)});
    app.Run();
    // A save that waits for another instance gives the screen back and
    // says so; a termination signal that comes then (Ctrl-C) gives up, and
    // the state waits in a pending file.
    bool told = false;
    int requests = 0;
    app.ExitLockWait = [&](std::int64_t waited) {
      if (waited < kShowWaitAfterMs) return true;
      if (!told) {
        told = true;
        terminal->Shutdown();
        signals::CatchTermination();
        requests = TerminationRequests();
        sys::PrintError(StateWaitNote(russian), sys::ResolvePath(StateLockName(app.StateFileName)));
      }
      return TerminationRequests() == requests;
    };
    fatal = app.FatalIoError;
    stateFile = app.StateFileName;
    statePlace = app.StatePlace;
    argumentNotes = app.ArgumentNotes;
  }
  terminal->Shutdown();
  // The arguments as they were typed, not as the program holds them.
  for (const TArgumentNote& note : argumentNotes) {
    if (note.Index + 1 >= static_cast<std::size_t>(argc)) continue;
    const std::string typed = argv[note.Index + 1];
    sys::PrintError(ArgumentNoteText(note.Problem, russian),
                    charset == "UTF-8" ? typed : sys::ConvertCharset(typed, charset, "UTF-8"));
  }
  // Said once the screen is the shell's again, so that the user learns that
  // this run's books and settings were not kept; the path is the real one,
  // not the short names the program holds for what CP866 cannot show.
  if (!TReaderApp::StateSaved && stateFile.empty())
    sys::PrintError(NoStateDirectoryReason(statePlace, russian));
  else if (TReaderApp::StateSaveResult == TStateSave::Pending)
    sys::PrintError(StatePendingNote(russian), sys::ResolvePath(TReaderApp::PendingFile));
  else if (!TReaderApp::StateSaved)
    sys::PrintError(russian ? std::string("не удалось записать файл состояния "_866)
                            : std::string("could not write the state file "),
                    sys::ResolvePath(stateFile));
  if (fatal) return kExitBookUnreadable;
  return TReaderApp::StateSaved ? 0 : kExitStateNotSaved;
}
