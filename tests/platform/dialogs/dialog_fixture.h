// A scripted application for dialog tests: an 80 by 25 in-memory terminal
// whose exhausted script asks to quit (so that every modal loop ends), a
// desktop on rows 1 to 23, and helpers to drive a dialog that is not modal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/dialog.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"

class TDialogTestApp : public TApplication {
 public:
  explicit TDialogTestApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }

  // Every command the application's event fetch hands out, as the
  // program's own fetch would see it.
  void GetEvent(TEvent& event) override {
    TApplication::GetEvent(event);
    if (event.What == evCommand) Fetched.push_back(event.Message.Command);
  }
  std::vector<std::uint16_t> Fetched;
};

class DialogTest : public testing::Test {
 protected:
  DialogTest() { term.QuitWhenEmpty(); }

  // Hands event to view, then every event that the handling put back, as
  // the modal loop would, until nothing is pending.
  void Send(TView* view, TEvent event) {
    view->HandleEvent(event);
    for (int guard = 0; guard < 100; ++guard) {
      TEvent next;
      app.GetEvent(next);
      if (next.What == evCommand && next.Message.Command == cmQuit) break;
      view->HandleEvent(next);
    }
  }
  void SendKey(TView* view, std::uint16_t key, std::uint8_t shift = 0) {
    Send(view, TEvent::Key(key, shift));
  }
  void Type(TView* view, std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
      int b = cp866::FromUnicode(cp866::DecodeUtf8(utf8, i));
      if (b >= 32) SendKey(view, KeyCodeOfChar(static_cast<std::uint8_t>(b)));
    }
  }
  // Shows the dialog on the desktop without running it.
  void Show(TDialog* dialog) { app.DeskTop->Insert(dialog); }

  // A screen row as UTF-8 text, and its attributes as hex pairs.
  std::string Row(int y) const { return app.Screen.RowUtf8(y); }
  // n cells of row y from column x, as the screen shows them (UTF-8).
  std::string Cells(int x, int y, int n) const {
    std::string s;
    for (int i = x; i < x + n && i < app.Screen.Width(); ++i)
      cp866::AppendUtf8(s, cp866::GlyphOf(app.Screen.At(i, y).Ch));
    return s;
  }
  std::uint8_t AttrAt(int x, int y) const { return app.Screen.At(x, y).Attr; }
  std::string Screen() const {
    std::string s;
    for (int y = 0; y < app.Screen.Height(); ++y) s += Row(y) + "\n";
    return s;
  }

  TMemoryTerminal term{80, 25};
  TDialogTestApp app{term};
};

inline std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }
