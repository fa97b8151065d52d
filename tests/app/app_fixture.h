// The reader run for real on an 80 by 25 in-memory terminal: a scratch
// library directory that is the current directory, the program "installed"
// in a directory of its own (where the state file lands), and scripts for
// the dialogs that come up. Every program-wide list and setting starts
// afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/reader_app.h"
#include "app/reader_palettes.h"
#include "commands/program_commands.h"
#include "library/book_lists.h"
#include "library/file_search.h"
#include "platform/dialogs/history_buffer.h"
#include "platform/screen/keys.h"
#include "platform/sys/directory.h"
#include "platform/sys/heap.h"
#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/book_view.h"
#include "viewer/book_window.h"
#include "viewer/search.h"

// Lines "<name> 0", "<name> 1", ... joined with CR LF.
inline std::string Lines(std::string_view name, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(name) + " " + std::to_string(i) + "\r\n";
  return s;
}

// One step of a script: text typed (UTF-8), then keys. The keys are a vector,
// not an initializer list, so that {{kbEnter}} is one step of one key to
// every compiler rather than a key in superfluous braces.
struct TStep {
  TStep(std::vector<std::uint16_t> keys, std::string text = {})
      : Keys(std::move(keys)), Text(std::move(text)) {}
  std::vector<std::uint16_t> Keys;
  std::string Text;
};

class AppTest : public testing::Test {
 protected:
  AppTest() {
    RegisterLibraryTypes();
    DetectLongNames();
    ResetProgram();
    dir.MakeDir("bin");
    dir.MakeDir("lib");
    savedDir_ = sys::GetCurrentDir();
    sys::SetCurrentDir(dir.Of("lib"));
  }
  ~AppTest() override {
    app.reset();
    sys::SetCurrentDir(savedDir_);
    ResetProgram();
  }

  static void ResetProgram() {
    FileList.FreeAll();
    RecentBooks.FreeAll();
    RecentLimit = 50;
    ShowFileNames = true;
    HistoryBuffer().Clear();
    SearchData = TSearchData{};
    ReaderPalettes() = BuiltInReaderPalettes();
    // The framework's start set: all but Close, Zoom, Resize, Next, Prev.
    TCommandSet commands;
    commands.EnableAll();
    for (std::uint16_t c = 4; c <= 8; ++c) commands.Disable(c);
    TView::CurCommandSet = commands;
    ResetTerminationRequest();
    sys::ForgetDirectoryNames();
    sys::SetHeapLimit(-1);
  }

  std::string Lib() const { return dir.Of("lib") + "/"; }
  std::string StateFile() const { return dir.Of("bin/KALIPSON.DAT"); }
  void Book(std::string_view name, int lines) const {
    dir.Write("lib/" + std::string(name), Lines(name, lines));
  }

  // Starts the reader (the constructor runs the start-up) on a fresh
  // terminal whose script, once used up, asks to quit.
  TReaderApp& Start(std::vector<std::string> args = {}) {
    app.reset();
    term = std::make_unique<TMemoryTerminal>(80, 25);
    term->QuitWhenEmpty();
    term->OnEmpty([this](TMemoryTerminal& t) { NextStep(t); });
    app = std::make_unique<TReaderApp>(*term, TReaderStart{dir.Of("bin/kalipson"), std::move(args)});
    return *app;
  }
  // Runs the event loop until the script is used up, then shuts down.
  void RunAndQuit() {
    app->Run();
    app.reset();
  }
  void Restart(std::vector<std::string> args = {}) {
    app.reset();
    ResetLists();
    Start(std::move(args));
  }
  // What a new process starts with: empty lists.
  static void ResetLists() {
    FileList.FreeAll();
    RecentBooks.FreeAll();
  }

  // Each time the program waits for input with nothing queued, the screen
  // is kept and the next step's text and keys go in.
  void Script(std::vector<TStep> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    Seen.clear();
  }
  void NextStep(TMemoryTerminal& t) {
    if (next_ >= steps_.size()) return;
    // The screen as the user sees it once the program is idle.
    if (TApplication* a = TApplication::Running; a != nullptr) {
      a->Idle();
      a->Flush();
    }
    Seen.push_back(t.Dump());
    const TStep& s = steps_[next_++];
    if (!s.Text.empty()) t.PushText(s.Text);
    for (std::uint16_t k : s.Keys) t.PushKey(k);
  }
  // Row y of the screen of a step.
  std::string SeenRow(std::size_t step, int y) const {
    if (step >= Seen.size()) return {};
    std::size_t at = 0;
    for (int i = 0; i < y && at != std::string::npos; ++i) {
      at = Seen[step].find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return {};
    return Seen[step].substr(at, Seen[step].find('\n', at) - at);
  }
  bool SeenAt(std::size_t step, std::string_view utf8) const {
    return step < Seen.size() && Seen[step].find(utf8) != std::string::npos;
  }

  // The book windows, bottom-most first.
  std::vector<TBookWindow*> Windows() const {
    std::vector<TBookWindow*> out;
    for (TView* v : app->DeskTop->Children)
      if (typeid(*v) == typeid(TBookWindow)) out.push_back(static_cast<TBookWindow*>(v));
    return out;
  }
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (TBookWindow* w : Windows()) out.push_back(w->Number);
    return out;
  }
  std::vector<std::string> WindowFiles() const {
    std::vector<std::string> out;
    for (TBookWindow* w : Windows()) out.push_back(w->FileName);
    return out;
  }
  std::vector<std::string> RecentFiles() const {
    std::vector<std::string> out;
    for (const auto& r : RecentBooks) out.push_back(r->FileName);
    return out;
  }
  std::vector<std::string> ListedFiles() const {
    std::vector<std::string> out;
    for (const auto& e : FileList) out.push_back(e->FileName);
    return out;
  }
  void OpenListed(std::string_view name, std::int32_t top = 0) {
    app->OpenBook(std::string(name), app->CurrentDir, std::string(name), top, nullptr);
  }
  void Close(TBookWindow* w) { Message(w, evCommand, cmClose, nullptr); }

  TScratchDir dir;
  std::unique_ptr<TMemoryTerminal> term;
  std::unique_ptr<TReaderApp> app;
  std::vector<std::string> Seen;

 private:
  std::string savedDir_;
  std::vector<TStep> steps_;
  std::size_t next_ = 0;
};
