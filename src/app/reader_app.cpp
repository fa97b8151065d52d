#include "app/reader_app.h"

#include <memory>
#include <string>
#include <utility>

#include "app/colors.h"
#include "app/command_line.h"
#include "app/help_hook.h"
#include "app/indicators.h"
#include "app/library_commands.h"
#include "app/menus_and_status.h"
#include "app/options_dialog.h"
#include "app/reader_palettes.h"
#include "app/state_notes.h"
#include "commands/program_commands.h"
#include "library/book_lists.h"
#include "platform/dialogs/history_buffer.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/progress_box.h"
#include "platform/sys/directory.h"
#include "platform/sys/file.h"
#include "platform/sys/heap.h"
#include "platform/sys/program_path.h"
#include "platform/text/cp866.h"
#include "platform/views/desktop.h"
#include "platform/views/menu_bar.h"
#include "util/file_names.h"
#include "util/text.h"
#include "viewer/book_io_error.h"
#include "viewer/search.h"

namespace {

// The first read error on an open book, kept until the application can
// show it: the pager meets it while drawing, where no dialog may run.
// Only the first error of a run is reported.
struct TPendingIoError {
  bool Noted = false;
  bool Shown = false;
  sys::DosCode Code = 0;
  std::string Path;
};
TPendingIoError pendingIoError;

void NoteBookIoError(sys::DosCode code, const std::string& path) {
  if (pendingIoError.Noted) return;
  pendingIoError = {true, false, code, path};
}

// Commands that need a window; Prev (8) is left to the framework.
constexpr std::uint16_t kWindowCommands[] = {cmClose,    cmNext,      cmNewBookmark,     cmBookmarkList,
                                             cmFindText, cmFindAgain, cmCurrentBookmark, cmContents,
                                             cmFindAll,  cmFindBack,  cmCycleEncoding,   cmToggleWrap};

}  // namespace

TReaderApp::TReaderApp(TTerminal& terminal, const TReaderStart& start) : TApplication(terminal) {
  LowMemory = [] { return sys::LowMemory(); };
  InitScreenParts();

  ClockIndicator = new TClockIndicator(ClockIndicatorBounds(GetExtent()));
  Insert(ClockIndicator);
  HeapIndicator = new THeapIndicator(HeapIndicatorBounds(GetExtent()));
  Insert(HeapIndicator);
  if (DeskTop != nullptr) DeskTop->Select();

  // Beside the program, or in the user's state directory when the program
  // is installed or its directory is not the user's alone.
  std::string programDir = DirectoryOf(start.ProgramPath);
  if (programDir.empty()) programDir = sys::GetCurrentDir();
  // No directory of the user's own leaves the name empty: nothing is read
  // or written, and both the start and the end say so.
  StatePlace = sys::ChooseStateDirectory(programDir);
  // Opened once, after its check; every later file of the state goes
  // through this descriptor, so a link swapped in for its path meanwhile
  // sends nothing elsewhere.
  if (!StatePlace.Directory.empty()) {
    if (const sys::DosCode e = StateDir.OpenPrivate(StatePlace.Directory); e == 0) {
      StateFileName = WithBackslash(StatePlace.Directory) + std::string(kStateFileName);
    } else {
      StatePlace.Tried = StatePlace.Directory;
      StatePlace.Directory.clear();
      StatePlace.Problem = e == 5 ? sys::TStateDirProblem::NotPrivate : sys::TStateDirProblem::CannotMake;
      StatePlace.Error = e;
    }
  }
  CurrentDir = WithBackslash(sys::GetCurrentDir());
  InstalledHelpFile = ::InstalledHelpFile(start.ProgramPath);

  pendingIoError = {};
  SetBookIoErrorHandler(NoteBookIoError);

  TStateSettings settings = CurrentSettings();
  if (!StateFileName.empty()) {
    // Another instance holding the lock for long (a save of a large state,
    // a stopped process) is shown, and Esc reads the files without it.
    std::unique_ptr<TProgressBox> box;
    auto wait = [&](std::int64_t waited) {
      if (box == nullptr) {
        box = std::make_unique<TProgressBox>("Файл состояния занят"_866, StateLockName(StateFileName));
        box->SetNote("Его держит другая копия программы"_866);
      }
      // The box stands over the desktop, drawn once it is about to show.
      if (waited >= TProgressBox::kShowAfterMs && !box->Shown()) RedrawAll();
      return box->Continue(0, 0);
    };
    StateLoaded = LoadState(StateDir, settings, wait);
  }
  LoadSearchChoices();
  if (StateLoaded != TStateLoad::Foreign) TakeSettings(settings);

  RedrawAll();
  // On the screen before the scan, which a large library makes take a while.
  Flush();
  ScanDirectory();
  InIdle = false;
  // Before any reading begins, so that nobody reads for an hour to learn
  // at the end that the place was lost.
  if (StateFileName.empty()) MessageBox(StateNotKeptWarning(StatePlace), mfWarning | mfOKButton);
  OpenFirstBooks(*this, start.Arguments);
}

TReaderApp::~TReaderApp() {
  CloseAllBooks();
  // A file this run could not use is kept aside by the save itself.
  StateSaveResult = TStateSave::Failed;
  PendingFile.clear();
  if (!StateFileName.empty()) {
    const int requests = TerminationRequests();
    auto wait = [&](std::int64_t waited) {
      return ExitLockWait ? ExitLockWait(waited) : TerminationRequests() == requests;
    };
    std::string pending;
    StateSaveResult = SaveState(StateDir, CurrentSettings(), wait, &pending);
    if (!pending.empty()) PendingFile = WithBackslash(StatePlace.Directory) + pending;
  }
  StateSaved = StateSaveResult == TStateSave::Saved;
  SetBookIoErrorHandler(nullptr);
}

TStateSettings TReaderApp::CurrentSettings() const {
  TStateSettings s;
  s.Palette = GetPalette()->Bytes();
  s.BookMasks = BookMasks;
  s.DescriptionMasks = DescriptionMasks;
  s.RecentLimit = RecentLimit;
  s.UseLongNames = UseLongNames;
  s.ShowFileNames = ShowFileNames;
  s.SingleWindow = SingleWindow;
  s.OpenBookCount = OpenBookCount;
  s.History = HistoryBuffer().Bytes();
  return s;
}

void TReaderApp::TakeSettings(const TStateSettings& s) {
  // Never past the palette's 135 entries; a shorter stored palette
  // replaces only its first entries.
  std::string& palette = ReaderPalettes()[static_cast<std::size_t>(ScreenMode)].Bytes();
  for (std::size_t i = 0; i < s.Palette.size() && i < palette.size(); ++i) palette[i] = s.Palette[i];
  BookMasks = CutText(s.BookMasks);
  DescriptionMasks = CutText(s.DescriptionMasks);
  RecentLimit = s.RecentLimit;
  UseLongNames = s.UseLongNames;
  ShowFileNames = s.ShowFileNames;
  SingleWindow = s.SingleWindow;
  OpenBookCount = s.OpenBookCount;
  HistoryBuffer().Load(s.History);
}

void TReaderApp::GetEvent(TEvent& event) {
  ReportPendingIoError();
  if (FatalIoError) {
    // After a fatal read error nothing but the way out is left, and it
    // comes as soon as the user has closed the message, not at a later key.
    event = TEvent::Command(cmQuit);
    return;
  }
  TApplication::GetEvent(event);
  HandleHelpRequest(*this, event);
}

void TReaderApp::ReportPendingIoError() {
  if (!pendingIoError.Noted || pendingIoError.Shown) return;
  pendingIoError.Shown = true;
  // The box fetches its own events through here; the way out is forced
  // only once the user has read it.
  MessageBox(FormatText("Ошибка %d при чтении файла %s"_866,
                        {static_cast<long long>(pendingIoError.Code), std::string_view(pendingIoError.Path)}),
             mfError | mfOKButton);
  FatalIoError = true;
}

const TPalette* TReaderApp::GetPalette() const {
  return &ReaderPalettes()[static_cast<std::size_t>(ScreenMode)];
}

void TReaderApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.What != evCommand) return;
  switch (event.Message.Command) {
    case cmSelectBook:
      SelectBookCommand(*this);
      break;
    case cmRecentBooks:
      RecentBooksCommand(*this);
      break;
    case cmChangeBookDir:
      ChangeBookDirCommand(*this);
      break;
    case cmClearRecent:
      ClearRecentCommand(*this);
      break;
    case cmOptions:
      RunOptionsDialog(*this);
      break;
    case cmColors:
      RunColorsDialog(*this);
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TReaderApp::DispatchCommand(std::uint16_t command) {
  TEvent e = TEvent::Command(command);
  HandleEvent(e);
}

void TReaderApp::Idle() {
  if (InIdle) return;
  InIdle = true;
  TApplication::Idle();
  if (ClockIndicator != nullptr) ClockIndicator->Poll();
  if (HeapIndicator != nullptr) HeapIndicator->Poll();
  if (!RecentBooks.Empty()) {
    EnableCommand(cmRecentBooks);
    EnableCommand(cmClearRecent);
  } else {
    DisableCommand(cmRecentBooks);
    DisableCommand(cmClearRecent);
  }
  if (DeskTop == nullptr || DeskTop->Current == nullptr) {
    for (std::uint16_t c : kWindowCommands) DisableCommand(c);
  } else {
    // 157 and 161 follow what the book view shows; it enables them itself.
    for (std::uint16_t c : kWindowCommands)
      if (c != cmBookmarkList && c != cmCurrentBookmark) EnableCommand(c);
  }
  InIdle = false;
}

TView* TReaderApp::InitMenuBar(TRect r) {
  r.B.Y = r.A.Y + 1;
  return new TMenuBar(r, ReaderMenu());
}

TStatusLine* TReaderApp::InitStatusLine(TRect r) {
  r.A.Y = r.B.Y - 1;
  return new TStatusLine(r, ReaderStatusDefs());
}

void TReaderApp::OutOfMemory() {
  MessageBox("Не хватает памяти для выполнения операции"_866, mfError | mfOKButton);
}

TScanSettings TReaderApp::ScanSettings() const {
  return {CurrentDir, BookMasks, DescriptionMasks, UseLongNames};
}

void TReaderApp::ScanDirectory() {
  // A very large directory shows its progress and can be stopped.
  TProgressBox progress("Чтение директория"_866, CurrentDir);
  TScanSettings settings = ScanSettings();
  settings.Poll = &progress;
  ::ScanDirectory(settings);
}
void TReaderApp::AddFiles(std::string_view mask) { ::AddFiles(ScanSettings(), mask); }
void TReaderApp::ReadDescriptions() { ::ReadDescriptions(ScanSettings()); }
void TReaderApp::ClearDescription(TFileEntry& entry) { ::ClearDescription(entry); }
