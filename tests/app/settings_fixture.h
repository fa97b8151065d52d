// A small reader-like application for the settings tests: the reader's
// menu bar and status line, the clock and the free-memory indicator where
// the reader puts them, the reader's palettes, and the help request in the
// event fetch, over an 80 by 25 in-memory terminal whose exhausted script
// asks to quit. Book windows are opened as the program opens them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help_hook.h"
#include "app/indicators.h"
#include "app/menus_and_status.h"
#include "app/reader_palettes.h"
#include "library/book_lists.h"
#include "platform/screen/keys.h"
#include "platform/sys/clock.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/menu_bar.h"
#include "platform/views/status_line.h"
#include "support/memory_terminal.h"
#include "viewer/book_window.h"

class TSettingsTestApp : public TApplication {
 public:
  explicit TSettingsTestApp(TTerminal& t) : TApplication(t) {
    InitScreenParts();
    Clock = new TClockIndicator(ClockIndicatorBounds(GetExtent()));
    Insert(Clock);
    Heap = new THeapIndicator(HeapIndicatorBounds(GetExtent()));
    Insert(Heap);
  }

  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, ReaderStatusDefs());
  }
  TView* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    return new TMenuBar(r, ReaderMenu());
  }
  const TPalette* GetPalette() const override {
    return &ReaderPalettes()[static_cast<std::size_t>(ScreenMode)];
  }
  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    HandleHelpRequest(*this, HelpDir, InstalledHelp, event);
    if (event.What == evCommand) Fetched.push_back(event.Message.Command);
  }

  std::string HelpDir;        // the book directory, ending in '/'
  std::string InstalledHelp;  // the help file installed with the program
  TClockIndicator* Clock = nullptr;
  THeapIndicator* Heap = nullptr;
  // Every command the event fetch handed on.
  std::vector<std::uint16_t> Fetched;
};

// The time of day the tests make the system clock tell.
inline sys::TTimeOfDay TestNow;
inline sys::TTimeOfDay TestClock() { return TestNow; }

class SettingsTest : public testing::Test {
 protected:
  SettingsTest() : SettingsTest(TScreenMode::Colour) {}
  explicit SettingsTest(TScreenMode mode) : term(80, 25, mode) {
    term.QuitWhenEmpty();
    ReaderPalettes() = BuiltInReaderPalettes();
    TView::CurCommandSet.EnableAll();
    FileList.FreeAll();
    RecentBooks.FreeAll();
    app = std::make_unique<TSettingsTestApp>(term);
  }
  ~SettingsTest() override {
    if (app != nullptr) {
      while (!app->DeskTop->Children.empty() && app->DeskTop->Children.back() != app->DeskTop->Background)
        app->DeskTop->Destroy(app->DeskTop->Children.back());
    }
    app.reset();
    FileList.FreeAll();
    RecentBooks.FreeAll();
    ReaderPalettes() = BuiltInReaderPalettes();
    sys::SetClockSource(nullptr);
    HelpShowing = false;
  }

  // Opens a book over the whole desktop as the program does.
  TBookWindow* Open(const std::string& dir, const std::string& name, TBookmarkListPtr marks = nullptr) {
    auto* w = new TBookWindow(app->DeskTop->GetExtent(), name, dir, "Книга"_866, 0, std::move(marks), 1);
    if (app->InsertWindow(w) == nullptr) return nullptr;
    return w;
  }

  std::string Row(int y) const { return app->Screen.RowUtf8(y); }
  std::uint8_t AttrAt(int x, int y) const { return app->Screen.At(x, y).Attr; }
  std::string Screen() const {
    std::string s;
    for (int y = 0; y < app->Screen.Height(); ++y) s += Row(y) + "\n";
    return s;
  }

  TMemoryTerminal term;
  std::unique_ptr<TSettingsTestApp> app;
};

inline std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }
