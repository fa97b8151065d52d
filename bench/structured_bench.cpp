// Structured books: the time from the open command to the first page of a
// 10 MB FB2 and a 10 MB EPUB in an 80 by 25 book window (the best of three,
// warm caches), and the peak memory of a fresh process that opens a 100 MB
// FB2, against the size of the text made from it (ebooks.h makes the books).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "ebooks.h"
#include "platform/sys/clock.h"
#include "platform/sys/names.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/book_view.h"
#include "viewer/book_window.h"

namespace fs = std::filesystem;

namespace {

using namespace bench_ebooks;

class TOpenBenchApp : public TApplication {
 public:
  explicit TOpenBenchApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

// A window on the book at `path`, named by its short name as the book list
// names it.
TBookWindow* MakeWindow(TApplication& app, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = path.substr(0, slash + 1);
  return new TBookWindow(app.DeskTop->GetExtent(), sys::ShortNameIn(dir, path.substr(slash + 1)), dir,
                         "Книга"_866, 0, nullptr, 1);
}

TBookWindow* OpenWindow(TApplication& app, const std::string& path) {
  auto* w = MakeWindow(app, path);
  if (!w->Valid(cmValid)) {
    delete w;
    return nullptr;
  }
  app.DeskTop->Insert(w);
  return w;
}

// The open command to the first page: the window made (the book read and
// its text made and counted), inserted and drawn.
double OpenMs(const std::string& path) {
  TMemoryTerminal term(80, 25);
  term.QuitWhenEmpty();  // a book that cannot be opened answers its message box
  sys::SetMonotonicSource([] { return std::int64_t{0}; });  // and no progress box reads the script
  TOpenBenchApp app(term);
  app.Flush();
  bool ok = true;
  const double ms = BestMs(3, [&] {
    TBookWindow* w = OpenWindow(app, path);
    if (w == nullptr) {
      ok = false;
      return;
    }
    app.Flush();
    app.DeskTop->Destroy(w);
  });
  sys::SetMonotonicSource(nullptr);
  return ok ? ms : -1;
}

void RunStructured(TBench& bench) {
  const std::vector<std::string> paragraphs = Paragraphs(bench);
  const std::string fb2 = bench.Dir() + "/book10m.fb2";
  std::ofstream(fb2, std::ios::binary) << Fb2(paragraphs, 10u << 20, "Война и мир");
  TBench::Report("fb2_open_10m_ms", OpenMs(fb2));

  const bool python = HavePython();
  if (python) {
    const std::string epub = MakeEpub(bench, paragraphs, 10u << 20);
    if (!epub.empty()) TBench::Report("epub_open_10m_ms", OpenMs(epub));
  }

  const std::string big = bench.Dir() + "/book100m.fb2";
  std::ofstream(big, std::ios::binary) << Fb2(paragraphs, 100u << 20, "Война и мир");
  const std::string out = bench.RunChild({"fb2_rss", big});
  long long peakKb = -1;
  long long made = -1;
  if (std::sscanf(out.c_str(), "%lld %lld", &peakKb, &made) == 2 && peakKb > 0 && made > 0) {
    const double madeMb = static_cast<double>(made) / (1 << 20);
    TBench::Report("fb2_rss_100m_mb", static_cast<double>(peakKb) / 1024, 1);
    TBench::Report("fb2_made_100m_mb", madeMb, 1);
    TBench::Report("fb2_rss_100m_goal_mb", 1.2 * madeMb + 16, 1);
  }
  fs::remove(big);

  if (!python) std::printf("# python3 with zipfile is missing: no epub_open_10m_ms\n");
}

// The peak memory of this program image in KB: VmHWM, which starts anew at
// exec. getrusage's figure would also hold the peak of the benchmark that
// spawned us (posix_spawn shares its memory until the exec), and that
// benchmark has just written a 100 MB book.
std::int64_t ImagePeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return PeakRssKb();
}

// In a fresh process: open the book in a window, draw its first page, print
// the peak memory in KB and the size of the made text in bytes.
int Fb2Rss(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  TMemoryTerminal term(80, 25);
  term.QuitWhenEmpty();
  TOpenBenchApp app(term);
  // The progress box of a long opening never comes up: it would read the
  // empty script as Esc.
  sys::SetMonotonicSource([] { return std::int64_t{0}; });
  auto* w = MakeWindow(app, args[0]);
  if (!w->View->Valid(cmValid)) {
    std::fprintf(stderr, "fb2_rss: the book did not open (error %d, memory %d): %s\n", w->View->OpenError(),
                 w->View->MemError(), cp866::ToUtf8(w->View->OpenMessage()).c_str());
    return 1;
  }
  app.DeskTop->Insert(w);
  app.Flush();
  std::printf("%lld %lld\n", static_cast<long long>(ImagePeakKb()),
              static_cast<long long>(w->View->Pager.FileSize()));
  return 0;
}

const bool registered =
    RegisterBenchSection("structured", &RunStructured) && RegisterBenchChild("fb2_rss", &Fb2Rss);

}  // namespace
