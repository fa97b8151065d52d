// The book view: the CPU time of paging (PgDn, the view's redraw and the
// terminal layer's comparison of the frame) in an 80 by 25 book window over
// a CP866 book with CR LF breaks, over a UTF-8 Unix text, whose lines are
// converted to CP866 cells as they are drawn, and over a 1 GB book of
// 1000-character paragraphs wrapped; and End in that book.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/screen/keys.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/book_view.h"
#include "viewer/book_window.h"

namespace {

class TViewBenchApp : public TApplication {
 public:
  explicit TViewBenchApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

double CpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Median time of one PgDn with its redraw, over the first pages of the book.
double PageMicros(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  TMemoryTerminal term(80, 25);
  TViewBenchApp app(term);
  auto* w = new TBookWindow(app.DeskTop->GetExtent(), path.substr(slash + 1), path.substr(0, slash + 1),
                            "Книга", 0, nullptr, 1);
  if (!w->Valid(cmValid)) {
    delete w;
    return -1;
  }
  app.DeskTop->Insert(w);
  app.Flush();
  std::vector<double> times;
  for (int page = 0; page < 301; ++page) {
    const double t0 = CpuMicros();
    TEvent e = TEvent::Key(kbPgDn);
    w->HandleEvent(e);
    app.Flush();
    times.push_back(CpuMicros() - t0);
  }
  app.DeskTop->Destroy(w);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// End from the top of a wrapped book, with its redraw: the best of a few.
double EndMs(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  TMemoryTerminal term(80, 25);
  TViewBenchApp app(term);
  auto* w = new TBookWindow(app.DeskTop->GetExtent(), path.substr(slash + 1), path.substr(0, slash + 1),
                            "Книга", 0, nullptr, 1);
  if (!w->Valid(cmValid)) {
    delete w;
    return -1;
  }
  app.DeskTop->Insert(w);
  app.Flush();
  double best = -1;
  for (int run = 0; run < 5; ++run) {
    TEvent home = TEvent::Key(kbHome);
    w->HandleEvent(home);
    app.Flush();
    const double t0 = NowMs();
    TEvent end = TEvent::Key(kbEnd);
    w->HandleEvent(end);
    app.Flush();
    const double ms = NowMs() - t0;
    if (best < 0 || ms < best) best = ms;
  }
  app.DeskTop->Destroy(w);
  return best;
}

void RunBookView(TBench& bench) {
  TBench::Report("redraw_80x25_cp866_us", PageMicros(bench.Book("1m")), 1);
  TBench::Report("redraw_80x25_utf8_us", PageMicros(bench.Book("1m_utf8")), 1);
  // A book of 1000-character paragraphs, wrapped.
  TBench::Report("wrap_page_us", PageMicros(bench.Book("1g_para")), 1);
  TBench::Report("wrap_end_ms", EndMs(bench.Book("1g_para")), 2);
}

const bool registered = RegisterBenchSection("book_view", &RunBookView);

}  // namespace
