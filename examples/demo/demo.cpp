// A demonstration of the view framework: windows with a scroller over a
// long generated text, the menu bar, the status line, Alt+digit, F6 and
// the close icon, on the real terminal.
//
//   kalipson_demo [lines]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen/curses/curses_terminal.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "platform/views/menu.h"
#include "platform/views/menu_bar.h"
#include "platform/views/scroll_bar.h"
#include "platform/views/scroller.h"
#include "platform/views/status_line.h"
#include "platform/views/window.h"

namespace {

// Runs a small windowed program that scrolls generated CP866 text. main opens the terminal and
// hands it to the application object, which builds the text once and lends it by reference to the
// view inside each window. The menu and the status line both send cmNewWindow, and the
// application's event handler answers it by inserting another window. The text vector has to exist
// before the first window and must stay unchanged while views refer to it.
enum : std::uint16_t { cmNewWindow = 200 };

// The text: numbered lines of varying length.
std::vector<std::string> MakeText(int lines) {
  std::vector<std::string> words;
  // One literal only: clang-tidy 14 trips over a second one in this function.
  std::string_view all = "Строка Жили были старик со старухой у самого синего моря"_866;
  // Without a further space find gives npos, which min turns into the text's length; at then
  // passes the end and the loop stops after the last word.
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = std::min(all.find(' ', at), all.size());
    words.emplace_back(all.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> text;
  for (int i = 0; i < lines; ++i) {
    std::string line = words[0] + ' ' + std::to_string(i + 1) + ':';
    // Line i gets 3 to 13 words, starting at word i of the list without its first entry and
    // wrapping round. For i = 0 these are 3 words from the first; for i = 1, 10 words from the
    // second.
    for (int w = 0; w < 3 + (i * 7) % 11; ++w) {
      line += ' ';
      line += words[1 + static_cast<std::size_t>(i + w) % (words.size() - 1)];
    }
    text.push_back(std::move(line));
  }
  return text;
}

class TTextView : public TScroller {
 public:
  TTextView(const TRect& bounds, TScrollBar* v, const std::vector<std::string>& text)
      : TScroller(bounds, nullptr, v), text_(text) {
    // The vertical limit is taken once from the line count, so lines added to the vector later
    // would not be reachable.
    SetLimit(255, static_cast<int>(text_.size()));
  }

  void Draw() override {
    const std::uint8_t colour = MapColor(1);
    for (int y = 0; y < Size.Y; ++y) {
      TDrawBuffer b;
      // The whole row is blanked first, so short lines and rows past the end of the text leave
      // nothing old on the screen.
      b.MoveChar(0, ' ', colour, Size.X);
      const int n = Delta.Y + y;
      if (n >= 0 && n < static_cast<int>(text_.size()))
        b.MoveStr(
            0,
            std::string_view(text_[static_cast<std::size_t>(n)]).substr(0, static_cast<std::size_t>(Size.X)),
            colour);
      WriteLine(0, y, Size.X, 1, b);
    }
  }

  void HandleEvent(TEvent& event) override {
    // The base class goes first; an event it has used up is no longer evKeyDown and stops at the
    // next test. Other keys return uncleared, so that other views can still take them.
    TScroller::HandleEvent(event);
    if (event.What != evKeyDown) return;
    switch (event.KeyDown.KeyCode) {
      case kbHome:
        ScrollTo(0, 0);
        break;
      case kbEnd:
        ScrollTo(0, Limit.Y);
        break;
      default:
        return;
    }
    ClearEvent(event);
  }

 private:
  const std::vector<std::string>& text_;
};

class TTextWindow : public TWindow {
 public:
  TTextWindow(const TRect& bounds, int number, const std::vector<std::string>& text)
      : TWindow(bounds, std::string("Демонстрация "_866) + std::to_string(number), number) {
    // Plain assignment, not an OR: wfClose replaces whatever flags the base constructor set.
    Flags = wfClose;
    TScrollBar* bar = StandardScrollBar(sbVertical | sbHandleKeyboard);
    // The bar must exist before the view that is tied to it. The rectangle is one cell smaller on
    // each side, keeping the text off the frame.
    Insert(new TTextView(TRect(1, 1, Size.X - 1, Size.Y - 1), bar, text));
  }
};

class TDemoApp : public TApplication {
 public:
  TDemoApp(TTerminal& terminal, int lines) : TApplication(terminal), text_(MakeText(lines)) {
    // Called here and not left to a base constructor, where virtual calls would not yet reach this
    // class's overrides. NewWindow needs the desktop, so it comes after.
    InitScreenParts();
    NewWindow();
  }

  TView* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    return new TMenuBar(r, TMenu{
                               NewSubMenu("~Ф~айл"_866,
                                          {
                                              NewItem("~Н~овое окно"_866, cmNewWindow, kbF4, "F4"),
                                              NewItem("~З~акрыть"_866, cmClose, kbAltF3, "Alt-F3"),
                                              NewLine(),
                                              NewItem("Вы~х~од"_866, cmQuit, kbAltX, "Alt-X"),
                                          }),
                               NewSubMenu("~О~кна"_866,
                                          {
                                              NewItem("~С~ледующее"_866, cmNext, kbF6, "F6"),
                                              NewItem("~П~редыдущее"_866, cmPrev, kbShiftF6, "Shift-F6"),
                                          }),
                           });
  }

  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, {{0,
                                0xFFFF,
                                {{"~Alt-X~ Выход"_866, kbAltX, cmQuit},
                                 {"~F4~ Новое окно"_866, kbF4, cmNewWindow},
                                 {"~F6~ Следующее"_866, kbF6, cmNext},
                                 {"~Alt-F3~ Закрыть"_866, kbAltF3, cmClose},
                                 {"", kbF10, cmMenu}}}});
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmNewWindow) {
      NewWindow();
      ClearEvent(event);
    }
  }

 private:
  void NewWindow() {
    // The smallest number no window has; each new window a step further in.
    int number = 1;
    // The lambda sees number by reference, so each pass tests the raised value. With windows 1 and
    // 3 open the result is 2. Views that are not windows fail the cast and are passed over.
    while (DeskTop->FirstThat([&](TView* v) {
      auto* w = dynamic_cast<TWindow*>(v);
      return w != nullptr && w->Number == number;
    }) != nullptr)
      ++number;
    // The first window covers the desktop; later ones cascade over it.
    TRect r = DeskTop->GetExtent();
    if (number > 1) {
      // Six positions, then over again: windows 2 to 7 take steps 0 to 5 and window 8 is back at
      // step 0.
      int step = (number - 2) % 6;
      TRect cascade(step * 3 + 2, step + 1, r.B.X - 14 + step * 3, r.B.Y - 6 + step);
      // The step cancels out of the size, which is r.B.X - 16 by r.B.Y - 7. A desktop under 36
      // columns or 12 rows therefore gives every new window the full extent.
      if (cascade.Width() >= 20 && cascade.Height() >= 5) r = cascade;
    }
    InsertWindow(new TTextWindow(r, number, text_));
  }

  std::vector<std::string> text_;
};

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for an argument that is not a number, which makes an empty text and blank
  // windows.
  int lines = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (lines < 0) lines = 0;
  std::string error;
  auto terminal = TCursesTerminal::Open(&error);
  if (terminal == nullptr) {
    std::fprintf(stderr, "kalipson_demo: %s\n", error.c_str());
    return 1;
  }
  {
    // The inner block destroys the application, which was given the terminal by reference, before
    // the terminal is shut down.
    TDemoApp app(*terminal, lines);
    app.Run();
  }
  terminal->Shutdown();
  return 0;
}
