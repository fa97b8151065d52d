// A scripted application for book-window tests: an 80 by 25 in-memory
// terminal whose exhausted script asks to quit (so that every modal loop
// ends), the desktop on rows 1 to 23, and books written to a scratch
// directory. A window over the whole desktop has its view at screen (1, 2),
// 78 by 21, and its bottom frame line on screen row 23.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/program_commands.h"
#include "library/book_lists.h"
#include "platform/screen/keys.h"
#include "platform/sys/clock.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/book_view.h"
#include "viewer/book_window.h"
#include "viewer/search.h"

class TBookTestApp : public TApplication {
 public:
  explicit TBookTestApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

// Lines "line 0", "line 1", ... joined with CR LF.
inline std::string NumberedBook(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

class BookTest : public testing::Test {
 protected:
  static constexpr int kViewX = 1;
  static constexpr int kViewY = 2;
  static constexpr int kRows = 21;
  static constexpr int kFrameRow = 23;

  BookTest() {
    term.QuitWhenEmpty();
    RecentBooks.FreeAll();
    SearchData = TSearchData{};
    TView::CurCommandSet.EnableAll();
    // Time stands still, so that no work runs long enough to show its
    // progress however slow the machine; the tests of long work move it.
    sys::SetMonotonicSource([] { return std::int64_t{0}; });
  }
  ~BookTest() override { sys::SetMonotonicSource(nullptr); }
  // Windows left on the desktop close before the application goes, and
  // what they remembered is forgotten.
  void TearDown() override {
    while (!app.DeskTop->Children.empty() && app.DeskTop->Children.back() != app.DeskTop->Background)
      app.DeskTop->Destroy(app.DeskTop->Children.back());
    RecentBooks.FreeAll();
  }

  // Opens a book as the program does: build, check, insert or throw away.
  TBookWindow* Open(const std::string& name, const std::string& data, std::int32_t top = 0,
                    TBookmarkListPtr marks = nullptr, std::string_view description = "Книга") {
    dir.Write(name, data);
    return OpenExisting(name, top, std::move(marks), description);
  }
  TBookWindow* OpenExisting(const std::string& name, std::int32_t top = 0, TBookmarkListPtr marks = nullptr,
                            std::string_view description = "Книга") {
    auto* w = new TBookWindow(TRect(0, 0, 80, 23), name, dir.Dir(), cp866::FromUtf8(description), top,
                              std::move(marks), 1);
    if (!w->Valid(cmValid)) {
      delete w;
      return nullptr;
    }
    app.DeskTop->Insert(w);
    return w;
  }

  static TBookmarkListPtr Marks(std::initializer_list<std::int32_t> lines) {
    auto list = std::make_shared<TBookmarkList>();
    for (std::int32_t l : lines) list->Insert(std::make_unique<TBookmark>(l, "метка " + std::to_string(l)));
    return list;
  }

  void Key(TBookWindow* w, std::uint16_t key, std::uint8_t shift = 0) {
    TEvent e = TEvent::Key(key, shift);
    w->HandleEvent(e);
  }
  void Command(TBookWindow* w, std::uint16_t command) {
    TEvent e = TEvent::Command(command);
    w->HandleEvent(e);
  }

  // n cells of screen row y from column x (UTF-8).
  std::string Cells(int x, int y, int n) const {
    std::string s;
    for (int i = x; i < x + n && i < app.Screen.Width(); ++i)
      cp866::AppendUtf8(s, cp866::GlyphOf(app.Screen.At(i, y).Ch));
    return s;
  }
  std::uint8_t AttrAt(int x, int y) const { return app.Screen.At(x, y).Attr; }
  // The text of a view row without trailing blanks.
  std::string ViewRow(int r) const {
    std::string s = Cells(kViewX, kViewY + r, 78);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The application's attribute for a book-window colour (1 to 8).
  std::uint8_t WindowAttr(int entry) const { return (*app.GetPalette())[7 + entry]; }

  TScratchDir dir;
  TMemoryTerminal term{80, 25};
  TBookTestApp app{term};
};
