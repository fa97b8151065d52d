// The reader's application object: the settings of the shell, the start-up
// (state file, colours, scan, command line, first books) in its constructor,
// the shut-down (books remembered, state saved) in its destructor, the idle
// hook that keeps the commands in step, and the book-window policy.
//
//   TReaderApp app(terminal, {sys::ProgramPath(), arguments});
//   app.Run();
//   // the destructor remembers the open books and writes the state file
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "library/bookmark.h"
#include "library/directory_scan.h"
#include "library/state_file.h"
#include "platform/sys/program_path.h"
#include "platform/views/application.h"

class TClockIndicator;
class THeapIndicator;
class TFileEntry;

// What the start-up needs from outside: the program's own path (the state
// file lives in its directory) and the arguments after the program name,
// both in CP866.
struct TReaderStart {
  std::string ProgramPath;
  std::vector<std::string> Arguments;
};

class TReaderApp : public TApplication {
 public:
  static constexpr int kMaxWindowNumber = 50;

  // The whole start-up, including the dialogs the command line asks for.
  TReaderApp(TTerminal& terminal, const TReaderStart& start);
  // The whole shut-down: every book window closed and remembered, then the
  // state file written.
  ~TReaderApp() override;

  void GetEvent(TEvent& event) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Idle() override;
  TView* InitMenuBar(TRect r) override;
  TStatusLine* InitStatusLine(TRect r) override;
  void OutOfMemory() override;

  // Book windows. Directory ends in '/'; a null list starts an empty one.
  void OpenBook(std::string FileName, std::string Directory, std::string Description, std::int32_t TopLine,
                TBookmarkListPtr Bookmarks);
  void CloseAllBooks();
  void ReopenBooks();

  // The directory scan with the application's settings.
  TScanSettings ScanSettings() const;
  void ScanDirectory();
  void AddFiles(std::string_view mask);
  void ReadDescriptions();
  void ClearDescription(TFileEntry& entry);

  // Runs a command as if its menu item had been chosen, before or inside
  // the event loop.
  void DispatchCommand(std::uint16_t command);

  // The settings the state file carries, from and to the fields.
  TStateSettings CurrentSettings() const;
  void TakeSettings(const TStateSettings& settings);

  std::string StateFileName;
  // Where the state was looked for, and why there is none when
  // StateFileName is empty.
  sys::TStateDirChoice StatePlace;
  std::string DescriptionMasks;
  std::string BookMasks;
  std::string CurrentDir;  // always ends in '/'
  // The help file installed with the program, for book directories
  // without their own.
  std::string InstalledHelpFile;
  TClockIndicator* ClockIndicator = nullptr;
  THeapIndicator* HeapIndicator = nullptr;
  bool UseLongNames = false;
  bool SingleWindow = false;
  std::int16_t OpenBookCount = 0;
  bool InIdle = false;
  std::array<bool, kMaxWindowNumber + 1> FreeNumbers{};  // 1..50; scratch of OpenBook

  // How the state file read at start-up turned out.
  TStateLoad StateLoaded = TStateLoad::Missing;
  // The state directory, opened once at start: every load and save goes
  // through it.
  sys::TOpenDirectory StateDir;
  // Asked while the save at the end waits for another instance's lock (the
  // time waited, in ms): false gives up, and the state goes to a pending
  // file. Without one the save waits while the holder lives, and gives up
  // at a termination request that comes meanwhile.
  sys::TFileLock::TWait ExitLockWait;

  // Whether the last shut-down put the new state file in place (a failed
  // save leaves the old file whole), how it ended, and the pending file
  // that holds the state when it could not; read after the object is gone.
  static inline bool StateSaved = false;
  static inline TStateSave StateSaveResult = TStateSave::Failed;
  static inline std::string PendingFile;
  // Set when a book could not be read after it was opened: the program then
  // ends as Quit does, with a non-zero exit code.
  bool FatalIoError = false;
  // The arguments that named a book and opened nothing, said after the exit.
  std::vector<TArgumentNote> ArgumentNotes;

 private:
  void ReportPendingIoError();
};
