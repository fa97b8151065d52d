// Redrawing a screen of windows and scrolling one: the CPU time of a full
// redraw (menu bar, status line, desktop, three windows with scrollers over
// a book) into the terminal layer at 80 by 25 and 200 by 60, and the cells
// the terminal is asked to write when the text moves by one line. The
// terminal layer is the in-memory terminal, which compares every frame with
// the last as the real one does. Prints `name: value` lines.
//
//   windows_bench [source directory]
//   windows_bench --curses [source directory] 2>figures   (on a terminal:
//       the same redraw through ncursesw at the terminal's size)
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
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
#include "support/memory_terminal.h"

namespace fs = std::filesystem;

namespace {

// Lines of a corpus book, or of our own when the corpus is not there.
std::vector<std::string> BookLines(const fs::path& corpus) {
  std::vector<std::string> lines;
  std::ifstream in(corpus / "BOOK.TXT", std::ios::binary);
  std::string line;
  while (std::getline(in, line) && lines.size() < 20000) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty()) {
    for (int i = 0; i < 5000; ++i)
      lines.push_back(std::string("Строка книги, в которой много слов и букв, номер "_866) +
                      std::to_string(i));
  }
  return lines;
}

class TText : public TScroller {
 public:
  TText(const TRect& r, TScrollBar* bar, const std::vector<std::string>& lines)
      : TScroller(r, nullptr, bar), lines_(lines) {
    SetLimit(255, static_cast<int>(lines_.size()));
  }
  void Draw() override {
    const std::uint8_t colour = MapColor(1);
    TDrawBuffer b;
    for (int y = 0; y < Size.Y; ++y) {
      b.MoveChar(0, ' ', colour, Size.X);
      const int n = Delta.Y + y;
      if (n >= 0 && n < static_cast<int>(lines_.size()))
        b.MoveStr(
            0,
            std::string_view(lines_[static_cast<std::size_t>(n)]).substr(0, static_cast<std::size_t>(Size.X)),
            colour);
      WriteLine(0, y, Size.X, 1, b);
    }
  }

 private:
  const std::vector<std::string>& lines_;
};

class TBenchApp : public TApplication {
 public:
  TBenchApp(TTerminal& t, const std::vector<std::string>& lines, int windows) : TApplication(t) {
    InitScreenParts();
    for (int i = 0; i < windows; ++i) {
      TRect r = DeskTop->GetExtent();
      if (i > 0) r = TRect(i * 4, i * 2, r.B.X - 12 + i * 4, r.B.Y - 6 + i * 2);
      auto* w = new TWindow(r, "Книга "_866, i + 1);
      w->Flags = wfClose;
      TScrollBar* bar = w->StandardScrollBar(sbVertical);
      Text = new TText(TRect(1, 1, w->Size.X - 1, w->Size.Y - 1), bar, lines);
      w->Insert(Text);
      InsertWindow(w);
      Text->ScrollTo(0, 100 * i);
    }
  }
  TView* InitMenuBar(TRect r) override {
    r.B.Y = r.A.Y + 1;
    return new TMenuBar(r, TMenu{NewSubMenu("~К~ниги"_866, {NewItem("Выбор ~к~ниги"_866, 152, kbF3, "F3")}),
                                 NewSubMenu("~П~оиск"_866, {NewItem("~Н~айти"_866, 158, kbF7, "F7")}),
                                 NewSubMenu("~О~пции"_866, {NewItem("~Ц~вета"_866, 154, kbF8, "F8")})});
  }
  TStatusLine* InitStatusLine(TRect r) override {
    r.A.Y = r.B.Y - 1;
    return new TStatusLine(r, {{0,
                                0xFFFF,
                                {{"~Alt-X~ Выход"_866, kbAltX, cmQuit},
                                 {"~F3~ Выбор книги"_866, kbF3, 152},
                                 {"~F6~ Следующее"_866, kbF6, cmNext}}}});
  }
  TText* Text = nullptr;  // in the front window
};

double CpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Median CPU time of a full redraw: every view draws, the terminal layer
// compares and takes every cell.
double RedrawMicros(TTerminal& term, const std::vector<std::string>& lines) {
  TBenchApp app(term, lines, 3);
  app.Flush();
  std::vector<double> times;
  for (int run = 0; run < 301; ++run) {
    double t0 = CpuMicros();
    app.RedrawAll();
    app.Flush();
    times.push_back(CpuMicros() - t0);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The most cells one step of one line writes, over many steps through the
// book in a window over the whole 80 by 25 desktop.
long ScrollLineCells(const std::vector<std::string>& lines, long& interior) {
  TMemoryTerminal term(80, 25);
  TBenchApp app(term, lines, 1);
  app.Flush();
  interior = static_cast<long>(app.Text->Size.X) * app.Text->Size.Y;
  long worst = 0;
  for (int step = 1; step <= 500; ++step) {
    app.Text->ScrollTo(0, app.Text->Delta.Y + 1);
    app.Flush();
    worst = std::max(worst, term.LastFlushCounts().Written);
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  const bool curses = argc > 1 && std::string_view(argv[1]) == "--curses";
  const int first = curses ? 2 : 1;
  const fs::path source = argc > first ? fs::path(argv[first]) : fs::path(".");
  std::vector<std::string> lines = BookLines(source / ".." / "shared" / "corpus");
  if (curses) {
    std::string error;
    auto term = TCursesTerminal::Open(&error);
    if (term == nullptr) {
      std::fprintf(stderr, "windows_bench: %s\n", error.c_str());
      return 1;
    }
    TPoint size = term->Size();
    double us = RedrawMicros(*term, lines);
    term->Shutdown();
    // Standard output is the terminal; the figure goes to standard error.
    std::fprintf(stderr, "redraw_curses_%dx%d_us: %.1f\n", size.X, size.Y, us);
    return 0;
  }
  TMemoryTerminal small(80, 25);
  std::printf("redraw_80x25_us: %.1f\n", RedrawMicros(small, lines));
  TMemoryTerminal large(200, 60);
  std::printf("redraw_200x60_us: %.1f\n", RedrawMicros(large, lines));
  long interior = 0;
  long cells = ScrollLineCells(lines, interior);
  std::printf("scroll_line_cells: %ld\n", cells);
  std::printf("scroll_line_interior_cells: %ld\n", interior);
  return 0;
}
