// The reader's entry point: --help and --version without a terminal, else
// the curses terminal, the application's start-up, its event loop and its
// shut-down. The terminal is given back on every path.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/reader_app.h"
#include "library/book_lists.h"
#include "library/file_search.h"
#include "platform/screen/curses/curses_terminal.h"
#include "platform/sys/cp866.h"
#include "platform/sys/program_path.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(cp866::FromUtf8(argv[i]));

  switch (FindInfoRequest(args)) {
    case TInfoRequest::Help:
      std::fputs(cp866::ToUtf8(UsageText()).c_str(), stdout);
      return 0;
    case TInfoRequest::Version:
      std::fputs(cp866::ToUtf8(VersionText()).c_str(), stdout);
      return 0;
    case TInfoRequest::None:
      break;
  }

  RegisterLibraryTypes();
  DetectLongNames();

  std::string error;
  std::unique_ptr<TCursesTerminal> terminal = TCursesTerminal::Open(&error);
  if (terminal == nullptr) {
    std::fprintf(stderr, "kalipson: %s\n", error.c_str());
    return 1;
  }
  bool fatal = false;
  std::string stateFile;
  {
    TReaderApp app(*terminal, {sys::ProgramPath(), std::move(args)});
    app.Run();
    fatal = app.FatalIoError;
    stateFile = app.StateFileName;
  }
  terminal->Shutdown();
  // Said once the screen is the shell's again, so that the user learns that
  // this run's books and settings were not kept.
  if (!TReaderApp::StateSaved)
    std::fprintf(stderr, "kalipson: %s %s\n", cp866::ToUtf8("не удалось записать файл состояния"_866).c_str(),
                 cp866::ToUtf8(stateFile).c_str());
  return fatal ? 2 : 0;
}
