// The book view: the CPU time of paging (PgDn, the view's redraw and the
// terminal layer's comparison of the frame) in an 80 by 25 book window over
// a CP866 book with CR LF breaks, over a UTF-8 Unix text, whose lines are
// converted to CP866 cells as they are drawn, and over a 1 GB book of
// 1000-character paragraphs wrapped; End in that book, a search from Home
// for a word in its last paragraph (until the match is on the screen), and
// the move to a remembered place deep in a 30,000-character paragraph near
// its end. And the opening of a 64 MB book of one line without breaks,
// wrapped, to its first screen, against `wc -l` on it.
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "bench.h"
#include "library/book_extras.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/book_choices.h"
#include "viewer/book_view.h"
#include "viewer/book_window.h"
#include "viewer/search.h"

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

// A book window over the whole desktop, drawn; null when it cannot open.
TBookWindow* OpenWindow(TViewBenchApp& app, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  auto* w = new TBookWindow(app.DeskTop->GetExtent(), path.substr(slash + 1), path.substr(0, slash + 1),
                            "Книга", 0, nullptr, 1);
  if (!w->Valid(cmValid)) {
    delete w;
    return nullptr;
  }
  app.DeskTop->Insert(w);
  app.Flush();
  return w;
}

// From Home, a search for the word of the last paragraph, until the frame
// with the match is written: the best of a few. -1 when it is not shown.
double SearchEndMs(const std::string& path) {
  TMemoryTerminal term(80, 25);
  TViewBenchApp app(term);
  TBookWindow* w = OpenWindow(app, path);
  if (w == nullptr) return -1;
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    TEvent home = TEvent::Key(kbHome);
    w->HandleEvent(home);
    app.Flush();
    const double t0 = NowMs();
    const bool found = w->View->Search("Карфаген"_866, false, true);
    app.Flush();
    const double ms = NowMs() - t0;
    if (!found || w->View->LastShownLine() != w->View->TotalLines() - 1) return -1;
    if (best < 0 || ms < best) best = ms;
  }
  app.DeskTop->Destroy(w);
  return best;
}

// From Home, the move to a remembered place 20,000 characters into the
// paragraph of 30,000 before the last line, as a book opened there makes it
// after its counting pass (pager_open_* measures that): the best of a few.
double ResumeMs(const std::string& path) {
  TMemoryTerminal term(80, 25);
  TViewBenchApp app(term);
  TBookWindow* w = OpenWindow(app, path);
  if (w == nullptr) return -1;
  const std::int32_t line = w->View->TotalLines() - 2;
  BookExtras.Set(w->View->Directory(), w->View->FileName(), kTopKey, std::to_string(line) + ":20000");
  double best = -1;
  for (int run = 0; run < 5; ++run) {
    TEvent home = TEvent::Key(kbHome);
    w->HandleEvent(home);
    app.Flush();
    const double t0 = NowMs();
    w->View->OpenAt(line);
    app.Flush();
    const double ms = NowMs() - t0;
    if (w->View->TopLine() != line || w->View->TopOffset() < 19900) return -1;
    if (best < 0 || ms < best) best = ms;
  }
  app.DeskTop->Destroy(w);
  BookExtras.Clear();
  return best;
}

// A book of one line: the window opened and its first screen written.
double OpenOneLineMs(const std::string& path) {
  bool ok = true;
  const double ms = BestMs(3, [&] {
    TMemoryTerminal term(80, 25);
    TViewBenchApp app(term);
    TBookWindow* w = OpenWindow(app, path);
    ok = ok && w != nullptr && w->View->Wrapped();
    if (w != nullptr) app.DeskTop->Destroy(w);
  });
  return ok ? ms : -1;
}

void RunBookView(TBench& bench) {
  TBench::Report("redraw_80x25_cp866_us", PageMicros(bench.Book("1m")), 1);
  TBench::Report("redraw_80x25_utf8_us", PageMicros(bench.Book("1m_utf8")), 1);
  // A book of 1000-character paragraphs, wrapped.
  const std::string& para = bench.Book("1g_para_tail");
  TBench::Report("wrap_page_us", PageMicros(para), 1);
  TBench::Report("wrap_end_ms", EndMs(para), 2);
  TBench::Report("wrap_search_end_1g_ms", SearchEndMs(para), 1);
  TBench::Report("resume_offset_1g_ms", ResumeMs(para), 2);
  const std::string& one = bench.Book("64m_oneline");
  double wc = -1;
  TBench::RunMs({"wc", "-l", one});  // warm the cache
  for (int i = 0; i < 3; ++i) {
    const double ms = TBench::RunMs({"wc", "-l", one});
    if (ms >= 0 && (wc < 0 || ms < wc)) wc = ms;
  }
  const double open = OpenOneLineMs(one);
  TBench::Report("open_one_line_64m_ms", open, 1);
  TBench::Report("wrap_page_one_line_64m_us", PageMicros(one), 1);
  if (wc > 0 && open > 0) TBench::Report("open_one_line_64m_vs_wc", open / wc);
}

const bool registered = RegisterBenchSection("book_view", &RunBookView);

}  // namespace
