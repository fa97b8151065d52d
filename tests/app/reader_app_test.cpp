// The application object: state file place and contents across runs, the
// idle hook's enabling of commands, the library commands, and what the
// user can break (a vanished book, a foreign state file, a directory that
// is gone, a read error, short memory).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "commands/program_commands.h"
#include "library/state_file.h"
#include "platform/screen/program_signals.h"
#include "platform/sys/clock.h"
#include "platform/sys/file.h"
#include "support/lock_holder.h"
#include "support/unprivileged.h"
#include "util/file_names.h"
#include "viewer/book_io_error.h"

namespace {

using ReaderAppTest = AppTest;

// Reads the file byte for byte: binary mode and stream buffer iterators keep every line end and
// blank. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state file is written when the application object is destroyed, so its existence is checked
// only after the reset. The last check keeps the book directory free of it.
TEST_F(ReaderAppTest, TheStateFileLivesBesideTheProgram) {
  Book("A.TXT", 5);
  Start();
  EXPECT_EQ(app->StateFileName, StateFile());
  EXPECT_EQ(app->CurrentDir, Lib());
  app.reset();
  EXPECT_TRUE(FileExists(StateFile()));
  EXPECT_FALSE(FileExists(Lib() + "KALIPSON.DAT"));
}

// Other directories get a closing slash appended, as Lib() and dir.Of("other") + "/" show below;
// the root already has one and must not become "//".
TEST_F(ReaderAppTest, TheRootAsBookDirectoryEndsInItsSlash) {
  sys::SetCurrentDir("/");
  Start();
  EXPECT_EQ(app->CurrentDir, "/");
}

TEST_F(ReaderAppTest, AProgramPathWithoutDirectoryUsesTheCurrentOne) {
  Book("A.TXT", 5);
  // The application is built by hand here to hand it a bare program name. It refers to the
  // terminal, so the terminal has to exist first.
  term = std::make_unique<TMemoryTerminal>(80, 25);
  app = std::make_unique<TReaderApp>(*term, TReaderStart{"kalipson", {}});
  EXPECT_EQ(app->StateFileName, Lib() + "KALIPSON.DAT");
}

// Another reader holds the lock when this one quits: the save gives up as
// the user asks, replaces nothing, and keeps the run's state in a pending
// file; the next start takes the book back from it.
TEST_F(ReaderAppTest, ASaveThatGivesUpKeepsTheStateForTheNextStart) {
  // A complete first run leaves a good state file, whose bytes are the yardstick for "replaced
  // nothing" further down.
  Book("A.TXT", 80);
  Start();
  app.reset();
  ASSERT_TRUE(TReaderApp::StateSaved);
  const std::string before = ReadAll(StateFile());
  {
    // The holder lives only in this block: the lock must be free again before the last start,
    // which has to merge the pending file.
    TLockHolder holder(dir.Of("bin/KALIPSON.LCK"));
    ASSERT_TRUE(holder.Held());
    Start();
    OpenListed("A.TXT", 40);
    std::int64_t waited = -1;
    // The callback gets the milliseconds waited so far and returns whether to go on: 49 continues,
    // 50 gives up. The start value of -1 would remain if the save never asked, and the check for
    // at least 50 would then fail.
    app->ExitLockWait = [&](std::int64_t ms) {
      waited = ms;
      return ms < 50;
    };
    // Destroying the application runs the save, which calls the callback above. That callback
    // writes to a local of this block, so the application must go before the block ends.
    app.reset();
    EXPECT_GE(waited, 50);
    // These results are static members, so they can still be read once the application object is
    // gone.
    EXPECT_FALSE(TReaderApp::StateSaved);
    EXPECT_EQ(TReaderApp::StateSaveResult, TStateSave::Pending);
    EXPECT_EQ(ReadAll(StateFile()), before) << "replaced without the lock";
    EXPECT_EQ(DirectoryOf(TReaderApp::PendingFile), dir.Of("bin"));
    EXPECT_TRUE(FileExists(TReaderApp::PendingFile));
  }
  // The book lists are global and outlive the application. Without clearing them the book could
  // come back from memory, and the test would say nothing about the pending file.
  ResetLists();
  Start();
  ASSERT_EQ(Windows().size(), 1U);
  EXPECT_EQ(Windows()[0]->View->TopLine(), 40);
  EXPECT_FALSE(FileExists(TReaderApp::PendingFile)) << "merged and removed";
}

// A start that must wait for the lock shows it over the desktop; Esc reads
// the state without it.
TEST_F(ReaderAppTest, AStartThatWaitsForTheLockShowsItAndEscGoesOn) {
  Book("A.TXT", 5);
  Start();
  app.reset();
  TLockHolder holder(dir.Of("bin/KALIPSON.LCK"));
  ASSERT_TRUE(holder.Held());
  // Time runs fast, so that the box shows at once.
  static std::int64_t now = 0;
  // The source is a lambda without captures, hence the static counter. Each reading moves the time
  // on by 100, so a wait measured by this clock runs out after a few readings without real
  // waiting.
  sys::SetMonotonicSource([] { return now += 100; });
  term = std::make_unique<TMemoryTerminal>(80, 25);
  std::string shown;
  // Called when the terminal has run out of input. Only the first screen is kept, since that is
  // the one with the box; Esc is pushed on each call, so the wait cannot hang.
  term->OnEmpty([&](TMemoryTerminal& t) {
    if (shown.empty()) shown = t.Dump();
    t.PushKey(kbEsc);
  });
  app = std::make_unique<TReaderApp>(*term, TReaderStart{dir.Of("bin/kalipson"), {}});
  // The clock source is global, so it is taken off before the checks and does not run on into
  // other tests.
  sys::SetMonotonicSource(nullptr);
  EXPECT_NE(shown.find("Файл состояния занят"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Его держит другая копия программы"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Книги  Правка"), std::string::npos) << "over the desktop: " << shown;
  EXPECT_EQ(app->StateLoaded, TStateLoad::Loaded) << "the files are read as they are";
  // Returning false gives up at the first question, so a save that still finds the lock taken does
  // not hold up the end of the test.
  app->ExitLockWait = [](std::int64_t) { return false; };
}

// With no directory of the user's own for the state, the start says that
// this run keeps nothing, and why, before any reading begins.
TEST_F(ReaderAppTest, AStateThatWillNotBeKeptIsSaidAtStart) {
  Book("A.TXT", 5);
  const char* oldXdg = std::getenv("XDG_STATE_HOME");
  // The text is copied because setenv may invalidate the pointer getenv returned. From here on the
  // pointer serves only to tell an unset variable from an empty one.
  const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
  dir.Write("file", "x");
  ::setenv("XDG_STATE_HOME", dir.Of("file").c_str(), 1);  // no directory can be made under a file
  ASSERT_EQ(::chmod(dir.Of("bin").c_str(), 0777), 0);     // nor kept beside the program
  Script({{{kbEnter}}});
  Start();
  // The environment belongs to the whole process, so it is put back before the checks on the box,
  // where a failed ASSERT would leave the test early.
  if (oldXdg != nullptr) {
    ::setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_STATE_HOME");
  }
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(SeenAt(0, "Внимание")) << Seen[0];
  EXPECT_TRUE(SeenAt(0, "Настройки и места чтения в этот раз")) << Seen[0];
  EXPECT_TRUE(SeenAt(0, "не будут сохранены: не удалось")) << Seen[0];
  EXPECT_EQ(app->StateFileName, "");
  OpenListed("A.TXT", 3);
  app.reset();
  EXPECT_FALSE(TReaderApp::StateSaved);
  EXPECT_FALSE(FileExists(StateFile()));
}

// A missing file gives the built-in defaults. This differs from a foreign file, after which the
// masks stay empty.
TEST_F(ReaderAppTest, FirstRunDefaults) {
  Start();
  EXPECT_EQ(app->StateLoaded, TStateLoad::Missing);
  EXPECT_EQ(app->BookMasks, "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB");
  EXPECT_EQ(app->DescriptionMasks, "*.BBS;DESCRIPT.ION");
  EXPECT_TRUE(app->UseLongNames);
  EXPECT_FALSE(app->SingleWindow);
  EXPECT_EQ(app->OpenBookCount, 0);
}

TEST_F(ReaderAppTest, ARestartReopensTheBooksInOrderAtTheirLines) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) Book(n, 80);
  Start();
  // The opening order C, A, B differs from the alphabet on purpose: windows restored in the order
  // of the listing would fail the test.
  OpenListed("C.TXT", 5);
  OpenListed("A.TXT", 40);
  OpenListed("B.TXT", 17);
  app->SingleWindow = false;
  app->BookMasks = "*.TXT;*.DOC";
  HistoryBuffer().Add(100, "/somewhere");
  // The low four bits are the text colour and the high four the background: 0x4E is colour 14,
  // yellow, on colour 4, red.
  ReaderPalettes()[0].Set(9, 0x4E);  // the active book window's frame
  app.reset();
  // Lists, history and palettes are globals. They are reset after the save, which needs their
  // values, and before the restart, so that whatever is found later must have come from the file.
  ResetLists();
  HistoryBuffer().Clear();
  ReaderPalettes() = BuiltInReaderPalettes();

  Start();
  EXPECT_EQ(app->StateLoaded, TStateLoad::Loaded);
  EXPECT_EQ(WindowFiles(), std::vector<std::string>({"C.TXT", "A.TXT", "B.TXT"}));
  EXPECT_EQ(Numbers(), std::vector<int>({1, 2, 3}));
  std::vector<std::int32_t> tops;
  for (TBookWindow* w : Windows()) tops.push_back(w->View->TopLine());
  EXPECT_EQ(tops, std::vector<std::int32_t>({5, 40, 17}));
  EXPECT_EQ(app->DeskTop->Current, Windows().back());
  EXPECT_EQ(app->BookMasks, "*.TXT;*.DOC");
  EXPECT_EQ(HistoryBuffer().Entries(100), std::vector<std::string>({"/somewhere"}));
  EXPECT_EQ((*app->GetPalette())[9], 0x4E) << "the stored colours are the ones in use";
  // Column 0 of row 1 is the corner of the window frame, right below the menu bar.
  EXPECT_EQ(app->Screen.At(0, 1).Attr, 0x4E) << "and the screen shows them";
}

TEST_F(ReaderAppTest, QuitWithTheKeyboardRemembersAndSaves) {
  Book("A.TXT", 80);
  // F3, Enter opens A.TXT; PgDn pages; Alt-X ends the loop.
  Script({{{kbF3}}, {{kbEnter}}, {{kbPgDn, kbAltX}}});
  Start();
  RunAndQuit();
  // LoadState fills the global book lists as well as the settings, so the lists are emptied first
  // and hold only what the file contains.
  ResetLists();
  TStateSettings s;
  ASSERT_EQ(LoadState(StateFile(), s), TStateLoad::Loaded);
  EXPECT_EQ(s.OpenBookCount, 1);
  ASSERT_EQ(RecentBooks.Count(), 1);
  EXPECT_EQ(RecentBooks.At(0)->FileName, "A.TXT");
  EXPECT_EQ(RecentBooks.At(0)->TopLine, 20) << "a page is the view's height less one";
}

TEST_F(ReaderAppTest, ATerminationRequestEndsAsQuitDoes) {
  Book("A.TXT", 30);
  Script({{{kbF3}}, {{kbEnter}}});
  Start();
  // Replaces the fixture's handler but still plays the script through NextStep. The request waits
  // for a window, since ending sooner would leave no open book to remember.
  term->OnEmpty([this](TMemoryTerminal& t) {
    NextStep(t);
    if (!Windows().empty()) RequestTermination();
  });
  // An empty terminal must not ask to quit here, or the run could end without the termination
  // request having done anything.
  term->QuitWhenEmpty(false);
  app->Run();
  app.reset();
  ResetLists();
  TStateSettings s;
  ASSERT_EQ(LoadState(StateFile(), s), TStateLoad::Loaded);
  EXPECT_EQ(s.OpenBookCount, 1);
  EXPECT_EQ(RecentBooks.Count(), 1);
}

// Each signal in a child of its own, where the program's handlers are in
// place as the real terminal puts them: the open book is remembered and the
// state file written, as after Alt-X.
TEST_F(ReaderAppTest, EverySignalThatWouldEndTheProcessEndsTheRunAsQuitDoes) {
  Book("A.TXT", 30);
  for (int sig : signals::TerminatingSignals()) {
    SCOPED_TRACE(strsignal(sig));
    // Removes the file left by the previous signal's child; otherwise a child that saved nothing
    // could still find a good file and pass.
    std::filesystem::remove(StateFile());
    pid_t pid = fork();
    if (pid == 0) {
      signals::Install(nullptr, nullptr);
      Script({{{kbF3}}, {{kbEnter}}});
      Start();
      term->OnEmpty([this, sig](TMemoryTerminal& t) {
        NextStep(t);
        if (!Windows().empty()) raise(sig);
      });
      term->QuitWhenEmpty(false);
      app->Run();
      app.reset();
      ResetLists();
      TStateSettings s;
      bool saved = LoadState(StateFile(), s) == TStateLoad::Loaded && s.OpenBookCount == 1 &&
                   RecentBooks.Count() == 1 && RecentBooks.At(0)->FileName == "A.TXT";
      // _exit skips the flushing of stdio buffers, so messages are written out first. It also
      // keeps the child from returning into the test runner and going on with the remaining tests;
      // the verdict travels in the exit status.
      std::fflush(nullptr);
      _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the book was not remembered";
  }
}

// Which of the commands the idle hook looks after are enabled.
std::string Enabled() {
  // One character per command, in the order of the list. Positions 0 and 1 are cmClose and cmNext,
  // 2 is cmPrev, 3 to 7 run from cmNewBookmark to cmCurrentBookmark, 8 and 9 are cmBack and
  // cmGoToLine, 10 and 11 the two commands for remembered books.
  std::string s;
  for (std::uint16_t c : std::initializer_list<std::uint16_t>{
           cmClose, cmNext, cmPrev, cmNewBookmark, cmBookmarkList, cmFindText, cmFindAgain, cmCurrentBookmark,
           cmBack, cmGoToLine, cmRecentBooks, cmClearRecent})
    s += TView::CommandEnabled(c) ? '+' : '-';
  return s;
}

TEST_F(ReaderAppTest, TheIdleHookEnablesByWindowsAndRememberedBooks) {
  Book("A.TXT", 5);
  Start();
  //            4  7  8  156 157 158 159 161 162 163 151 160
  app->Idle();
  EXPECT_EQ(Enabled(),
            "--"
            "-"
            "----"
            "-"
            "++"
            "--")
      << "empty desktop, nothing remembered";
  OpenListed("A.TXT");
  app->Idle();
  EXPECT_EQ(Enabled().substr(0, 2), "++");
  EXPECT_EQ(Enabled().substr(3, 5), "+-++-") << "157 and 161 are the view's business";
  // The last two stay disabled although a book is open: a book joins the remembered ones only when
  // its window closes, as the next step shows.
  EXPECT_EQ(Enabled().substr(8, 4), "++--");
  Close(Windows()[0]);
  app->Idle();
  EXPECT_EQ(Enabled(),
            "--"
            "-"
            "----"
            "-"
            "++"
            "++")
      << "the closed book is remembered";

  TView::EnableCommand(cmPrev);
  app->Idle();
  EXPECT_TRUE(TView::CommandEnabled(cmPrev)) << "Prev is the framework's";
}

TEST_F(ReaderAppTest, IdlePassesLeaveTheCommandSetAloneAfterAFailedSearch) {
  Book("A.TXT", 5);
  Start();
  OpenListed("A.TXT");
  ASSERT_EQ(Windows().size(), 1U);
  TBookView* view = Windows()[0]->View;
  SearchData.Text = "nowhere";
  Message(view, evCommand, cmFindAgain, nullptr);
  ASSERT_TRUE(view->SearchFailed);
  // Two passes let the commands settle after the failed search; the set taken then is what later
  // passes must leave untouched. The changed flag is checked as well, because switching a command
  // off and on again within one pass would leave an equal set.
  app->Idle();
  app->Idle();
  const TCommandSet settled = TView::CurCommandSet;
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    app->Idle();
    EXPECT_FALSE(TView::CommandSetChanged) << "no change, so no broadcast on the next pass";
    EXPECT_TRUE(TView::CurCommandSet == settled);
  }
  EXPECT_TRUE(TView::CommandEnabled(cmFindAgain)) << "shown enabled; it does nothing until a new search";
}

TEST_F(ReaderAppTest, TheIdleHookDoesNotReenter) {
  Start();
  // Pretends that a pass is already running. With no window open a normal pass would disable
  // cmClose, so its staying enabled shows that the nested call returned at once.
  app->InIdle = true;
  TView::EnableCommand(cmClose);
  app->Idle();
  EXPECT_TRUE(TView::CommandEnabled(cmClose));
  app->InIdle = false;
}

TEST_F(ReaderAppTest, ChangingTheDirectoryReopensTheBooksFromTheirOwn) {
  Book("A.TXT", 40);
  dir.MakeDir("other");
  dir.Write("other/O.TXT", Lines("O", 3));
  Start();
  OpenListed("A.TXT", 7);
  Script({{{kbEnter}, dir.Of("other")}});
  app->DispatchCommand(cmChangeBookDir);
  EXPECT_EQ(app->CurrentDir, dir.Of("other") + "/");
  EXPECT_EQ(sys::GetCurrentDir(), dir.Of("other") + "/");
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"O.TXT"}));
  ASSERT_EQ(Windows().size(), 1u);
  // The window keeps the directory its book came from, although the current directory and the
  // listing have moved on.
  EXPECT_EQ(Windows()[0]->Directory, Lib());
  EXPECT_EQ(Windows()[0]->View->TopLine(), 7);
  app.reset();
  EXPECT_EQ(sys::GetCurrentDir(), dir.Of("other") + "/")
      << "the chosen directory stays current after the end";
}

TEST_F(ReaderAppTest, ChangingToTheSameDirectoryReopensTheBooksAndRebuildsTheListing) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) Book(n, 40);
  Start();
  OpenListed("A.TXT", 7);
  OpenListed("B.TXT", 3);
  OpenListed("C.TXT");
  Close(Windows()[2]);
  // Created after the start has scanned the directory, so it can only appear in the listing if the
  // same directory is scanned again.
  Book("NEW.TXT", 5);
  Script({{{kbEnter}, dir.Of("lib")}});
  app->DispatchCommand(cmChangeBookDir);
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"A.TXT", "B.TXT", "C.TXT", "NEW.TXT"}));
  EXPECT_EQ(WindowFiles(), std::vector<std::string>({"A.TXT", "B.TXT"})) << "the closed book stays closed";
  EXPECT_EQ(app->OpenBookCount, 2) << "both were closed and opened again";
  std::vector<std::int32_t> tops;
  for (TBookWindow* w : Windows()) tops.push_back(w->View->TopLine());
  EXPECT_EQ(tops, std::vector<std::int32_t>({7, 3}));
}

// A directory chosen with Alt-D that may not be listed is no empty one
// either: a box says so (an empty one goes without a word).
TEST_F(ReaderAppTest, ChangingToAnUnlistableDirectorySaysSo) {
  Book("A.TXT", 5);
  dir.MakeDir("locked");
  dir.Write("locked/B.TXT", Lines("B", 3));
  // Without read permission the names cannot be listed, while the remaining search permission
  // still lets the directory be entered.
  std::filesystem::permissions(dir.Of("locked"), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::remove);
  // The superuser is not held back by permission bits, so the body runs without privileges. Its
  // findings come back as strings and are compared out here.
  const unprivileged::TRun run = unprivileged::Run({dir.Path()}, [&] {
    Start();
    Script({{{kbEnter}, dir.Of("locked")}, {{kbEnter}}});
    app->DispatchCommand(cmChangeBookDir);
    return std::vector<std::string>{SeenAt(1, "Нет доступа к директории") ? "told" : "not told",
                                    FileList.Empty() ? "empty" : "listed", app->CurrentDir};
  });
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Values, (std::vector<std::string>{"told", "empty", dir.Of("locked") + "/"}));
}

TEST_F(ReaderAppTest, ChangingTheDirectoryCancelledChangesNothing) {
  Book("A.TXT", 5);
  Start();
  OpenListed("A.TXT");
  TBookWindow* before = Windows()[0];
  Script({{{kbEsc}}});
  app->DispatchCommand(cmChangeBookDir);
  ASSERT_EQ(Windows().size(), 1u);
  // The same pointer shows that the window was left alone, not closed and opened again.
  EXPECT_EQ(Windows()[0], before);
  EXPECT_EQ(app->CurrentDir, Lib());
}

TEST_F(ReaderAppTest, ClearingTheRememberedBooksLeavesOpenWindowsWorking) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) Book(n, 5);
  Start();
  OpenListed("C.TXT");
  Close(Windows()[0]);
  OpenListed("A.TXT");
  OpenListed("B.TXT");
  Script({{{kbEsc}}, {{kbEnter}}});
  app->DispatchCommand(cmClearRecent);
  EXPECT_TRUE(SeenAt(0, "В натуре очистить"));
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"C.TXT"})) << "Cancel keeps them";
  app->DispatchCommand(cmClearRecent);
  EXPECT_TRUE(RecentBooks.Empty());
  // Entry 2 is C.TXT, whose remembered record has just been freed; its link must be null or it
  // would dangle.
  EXPECT_EQ(FileList.At(2)->Book, nullptr);
  app->CloseAllBooks();
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"A.TXT", "B.TXT"}));
}

TEST_F(ReaderAppTest, AChosenListedBookOpensAtItsRememberedLineWithItsBookmarks) {
  Book("A.TXT", 60);
  Start();
  OpenListed("A.TXT", 25);
  // The bookmark goes straight into the open view's list. Closing has to carry it into the
  // remembered book, from which the reopened window gets it.
  Windows()[0]->View->BookmarkList->Insert(std::make_unique<TBookmark>(30, "mark"));
  app->CloseAllBooks();
  Script({{{kbEnter}}});
  app->DispatchCommand(cmSelectBook);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->View->TopLine(), 25);
  EXPECT_EQ(Windows()[0]->View->BookmarkList->Count(), 1);
}

TEST_F(ReaderAppTest, ABookThatVanishedSaysSoAndStaysRemembered) {
  Book("A.TXT", 5);
  Start();
  OpenListed("A.TXT");
  app->CloseAllBooks();
  sys::RemoveFile(Lib() + "A.TXT");
  Script({{{kbEnter}}, {{kbEnter}}});
  app->DispatchCommand(cmSelectBook);  // still listed from the scan
  EXPECT_TRUE(SeenAt(1, "Не могу найти файл A.TXT")) << (Seen.size() > 1 ? Seen[1] : "");
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"A.TXT"}));
}

TEST_F(ReaderAppTest, ABookInADirectoryThatIsGoneIsKeptAndNotOpened) {
  dir.MakeDir("gone");
  dir.Write("gone/G.TXT", Lines("G", 5));
  Book("A.TXT", 5);
  Start();
  app->OpenBook("G.TXT", dir.Of("gone") + "/", "G", 0, nullptr);
  app.reset();
  ResetLists();
  // Removed only after the first run has saved, so the state file names a directory that no longer
  // exists.
  std::filesystem::remove_all(dir.Of("gone"));

  Script({{{kbF4}}, {{kbEnter}}});  // the list of remembered books, choose G
  Start();
  EXPECT_TRUE(Windows().empty()) << "not reopened";
  app->Run();
  ASSERT_GE(Seen.size(), 2u);
  EXPECT_TRUE(SeenAt(1, "Выбор ранее открывавшегося файла"));
  EXPECT_TRUE(Windows().empty()) << "choosing it does nothing";
  app.reset();
  ResetLists();
  TStateSettings s;
  ASSERT_EQ(LoadState(StateFile(), s), TStateLoad::Loaded);
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"G.TXT"})) << "still remembered";
}

TEST_F(ReaderAppTest, AForeignStateFileIsKeptAsideAndReplaced) {
  Book("A.TXT", 5);
  // The length is given explicitly: the first byte, 13, equals the number of characters after it,
  // which makes 14 in all.
  const std::string foreign = std::string("\x0DKALIPSON v2.5", 14) + "old data";
  dir.Write("bin/KALIPSON.DAT", foreign);
  Script({{{kbEnter}}, {{kbEsc}}});
  Start();
  EXPECT_EQ(app->StateLoaded, TStateLoad::Foreign);
  EXPECT_TRUE(app->BookMasks.empty()) << "nothing is taken from it";
  EXPECT_TRUE(FileList.Empty());
  EXPECT_TRUE(SeenAt(0, "В директории нет файлов")) << "the empty listing is explained";
  app.reset();
  EXPECT_EQ(ReadAll(dir.Of("bin/KALIPSON.BAK")), foreign);
  TStateSettings s;
  EXPECT_EQ(LoadState(StateFile(), s), TStateLoad::Loaded);
}

// A library whose mode lets its books be opened but not listed is no empty
// one: the start says so, then offers another directory as for an empty
// one; a book named by its path there opens all the same, since its exact
// name needs no listing.
TEST_F(ReaderAppTest, AnUnlistableLibrarySaysSoAndItsNamedBooksOpen) {
  Book("A.TXT", 5);
  Book("Long named book.txt", 5);
  std::filesystem::permissions(dir.Of("lib"), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::remove);
  // The reader starts where the library's mode keeps it out.
  const unprivileged::TRun run = unprivileged::Run({dir.Path()}, [&] {
    std::vector<std::string> out;
    Script({{{kbEnter}}, {{kbEsc}}});
    Start();
    out.push_back(SeenAt(0, "Нет доступа к директории") && SeenAt(0, "Ошибка") ? "told"
                                                                               : "not told: " + Seen[0]);
    out.push_back(SeenAt(0, "нет файлов") ? "called empty" : "not called empty");
    out.push_back(SeenAt(1, "Change Directory") ? "asked" : "not asked");
    for (const char* name : {"A.TXT", "Long named book.txt"}) {
      // The empty script gives no answers: opening a book by its path must not depend on a dialog.
      Script({});
      Restart({Lib() + name});
      const auto windows = Windows();
      out.push_back(windows.size() == 1 ? windows[0]->Description : "no window");
    }
    return out;
  });
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Values,
            (std::vector<std::string>{"told", "not called empty", "asked",
                                      std::string("A.TXT 0 ■ A.TXT 1 ■ A.TXT 2 ■ A.TXT 3 ■ A.TXT 4 ■ "_866),
                                      "Long named book.txt"}));
}

TEST_F(ReaderAppTest, AReadErrorOnAnOpenBookEndsTheRunRememberingEverything) {
  Book("A.TXT", 5);
  Book("B.TXT", 5);
  // A key the box does not take leaves it up until Enter.
  Script({{{kbDown}}, {{kbEnter}}});
  Start();
  OpenListed("A.TXT");
  OpenListed("B.TXT");
  ReportBookIoError(5, Lib() + "B.TXT");
  ReportBookIoError(6, Lib() + "A.TXT");  // only the first is reported
  // Once the script is used up nothing more comes: the program must end
  // by itself, not wait for a key.
  term->QuitWhenEmpty(false);
  int idlePolls = 0;
  bool stuck = false;
  term->OnEmpty([&](TMemoryTerminal& t) {
    NextStep(t);
    // Both script steps have been seen by now, so the program should be ending. After more than 50
    // further empty polls it counts as waiting for input, and the request ends it so that the test
    // fails instead of hanging.
    if (Seen.size() == 2 && ++idlePolls > 50 && !stuck) {
      stuck = true;
      RequestTermination();
    }
  });
  app->Run();
  EXPECT_FALSE(stuck) << "the program waited for input after the message";
  EXPECT_TRUE(app->FatalIoError);
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_TRUE(SeenAt(1, "Ошибка 5 при чтении файла")) << Seen[1];
  app.reset();
  ResetLists();
  TStateSettings s;
  ASSERT_EQ(LoadState(StateFile(), s), TStateLoad::Loaded);
  EXPECT_EQ(s.OpenBookCount, 2);
  EXPECT_EQ(RecentFiles(), std::vector<std::string>({"A.TXT", "B.TXT"}));
}

TEST_F(ReaderAppTest, ShortMemoryRefusesTheWindowWithTheMessage) {
  Book("A.TXT", 5);
  Script({{{kbEnter}}});
  Start();
  // Set after the start, so that only opening the book runs short: what remains is half the safety
  // pool. The limit is lifted before the checks, which allocate memory themselves.
  sys::SetHeapLimit(sys::HeapInUse() + sys::kSafetyPool / 2);
  OpenListed("A.TXT");
  sys::SetHeapLimit(-1);
  EXPECT_TRUE(Windows().empty());
  EXPECT_TRUE(SeenAt(0, "Не хватает памяти для")) << (Seen.empty() ? "" : Seen[0]);
  EXPECT_TRUE(RecentBooks.Empty()) << "a book never shown is not remembered";
}

}  // namespace
