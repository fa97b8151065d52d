// An 80 by 25 scripted application that runs modal dialogs for tests: the
// keys go in once the dialog waits for input, after the screen it shows has
// been kept. Out-of-memory reports are counted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_fixture.h"

class TBookmarkTestApp : public TDialogTestApp {
 public:
  using TDialogTestApp::TDialogTestApp;
  void OutOfMemory() override { ++OutOfMemoryCalls; }
  int OutOfMemoryCalls = 0;
};

class ScriptedTest : public testing::Test {
 protected:
  ScriptedTest() { term.QuitWhenEmpty(); }

  // Script for the next dialog: when it first waits for input, its screen
  // is kept in `shown` and the keys and typed text are queued.
  struct TInput {
    std::string Text;  // typed first (UTF-8)
    std::vector<std::uint16_t> Keys;
  };
  void Script(TInput input) {
    looked_ = false;
    shown.clear();
    term.OnEmpty([this, input](TMemoryTerminal& t) {
      if (looked_) return;
      looked_ = true;
      for (int y = 0; y < app.Screen.Height(); ++y) shown += app.Screen.RowUtf8(y) + "\n";
      shownScreen = app.Screen;
      if (!input.Text.empty()) t.PushText(input.Text);
      for (std::uint16_t k : input.Keys) t.PushKey(k);
    });
  }
  bool DialogShown() const { return !shown.empty(); }
  // n cells of screen row y from column x, as they were shown (UTF-8).
  std::string ShownCells(int x, int y, int n) const {
    std::string out;
    for (int i = x; i < x + n && i < shownScreen.Width(); ++i)
      cp866::AppendUtf8(out, cp866::GlyphOf(shownScreen.At(i, y).Ch));
    return out;
  }
  bool ShownContains(std::string_view utf8) const { return shown.find(utf8) != std::string::npos; }

  TMemoryTerminal term{80, 25};
  TBookmarkTestApp app{term};
  std::string shown;
  TCellBuffer shownScreen;

 private:
  bool looked_ = false;
};
