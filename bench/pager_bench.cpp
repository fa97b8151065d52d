// The pager: opening (the counting pass) against `wc -l` on the same book
// (also a UTF-8 Unix text), jumps (End, Home, a middle line, a bookmark) and
// peak memory.
#include <algorithm>
#include <string>

#include "bench.h"
#include "viewer/pager.h"

namespace {

// Times TPager on one book after another, with wc as the yardstick, using this page height
// throughout. The jumps share one pager, so each fetch starts where the one before it ended and
// their order decides what is measured. Memory is taken in a child process: PagerRss prints a
// single number, which RunPager parses.
constexpr int kRows = 23;

struct TBookName {
  std::string dir, file;
};

// The directory keeps its slash: "/d/1m.txt" gives "/d/" and "1m.txt". Without a slash, npos + 1
// wraps to 0 and the whole path is the file.
TBookName Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Timed once rather than with BestMs, since a repeat would start from the line already reached.
double TimeFetch(TPager& pager, std::int32_t line) {
  std::vector<std::string> rows;
  const double start = NowMs();
  pager.FetchLines(line, rows);
  return NowMs() - start;
}

void RunPager(TBench& bench) {
  const char* kinds[] = {"1m", "64m", "1g", "64m_empty", "64m_oneline", "64m_cr", "64m_lf", "1g_utf8"};
  for (const std::string kind : kinds) {
    const std::string& path = bench.Book(kind);
    const TBookName name = Split(path);
    TBench::RunMs({"wc", "-l", path});  // warm the cache
    double wc = -1;
    for (int i = 0; i < 3; ++i) {
      const double ms = TBench::RunMs({"wc", "-l", path});
      if (ms >= 0 && (wc < 0 || ms < wc)) wc = ms;
    }
    bool opened = true;
    const double open = BestMs(3, [&] {
      TPager pager;
      opened = opened && pager.Open(name.file, name.dir, kRows);
    });
    // Must come before the reports: after one failed Open the remaining runs skip the call, and
    // their near-zero time would pass as the best.
    if (!opened) {
      std::fprintf(stderr, "pager: cannot open %s\n", path.c_str());
      continue;
    }
    TBench::Report("wc_" + kind + "_ms", wc);
    TBench::Report("pager_open_" + kind + "_ms", open);
    if (wc > 0) TBench::Report("pager_open_" + kind + "_vs_wc", open / wc);

    TPager pager;
    pager.Open(name.file, name.dir, kRows);
    const std::int32_t maxTop = std::max(0, pager.TotalLines() - kRows);
    const double end = TimeFetch(pager, maxTop);                     // from the top
    const double home = TimeFetch(pager, 0);                         // from the end
    const double middle = TimeFetch(pager, pager.TotalLines() / 2);  // from the top
    // Untimed; it only puts the pager back at the end for the backward jump.
    TimeFetch(pager, maxTop);
    // Dividing first keeps the product within 32 bits: 1234 lines give 123 * 3 = 369.
    const double bookmark = TimeFetch(pager, pager.TotalLines() / 10 * 3);  // from the end, backwards
    const double slowest = std::max({end, home, middle, bookmark});
    if (kind == "1g") {
      TBench::Report("pager_jump_1g_end_ms", end);
      TBench::Report("pager_jump_1g_home_ms", home);
      TBench::Report("pager_jump_1g_middle_ms", middle);
      TBench::Report("pager_jump_1g_bookmark_ms", bookmark);
    }
    TBench::Report("pager_jump_" + kind + "_ms", slowest);
  }

  auto rss = [&](const std::string& kind) -> std::int64_t {
    const std::string out = bench.RunChild({"pager_rss", bench.Book(kind)});
    return out.empty() ? -1 : std::stoll(out);
  };
  const std::int64_t small = rss("1m");
  const std::int64_t large = rss("1g");
  TBench::Report("pager_rss_1m_kb", static_cast<double>(small), 0);
  TBench::Report("pager_rss_1g_kb", static_cast<double>(large), 0);
  // A failed child is reported as -1 above, but a difference made with it would look like a real
  // figure.
  if (small > 0 && large > 0) TBench::Report("pager_rss_growth_kb", static_cast<double>(large - small), 0);
}

// In a fresh process: open the book, jump around, print the peak memory.
int PagerRss(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  const TBookName name = Split(args[0]);
  TPager pager;
  if (!pager.Open(name.file, name.dir, kRows)) return 1;
  std::vector<std::string> rows;
  const std::int32_t total = pager.TotalLines();
  for (std::int32_t line : {std::max(0, total - kRows), 0, total / 2, total / 10 * 3, 0})
    pager.FetchLines(line, rows);
  std::printf("%lld\n", static_cast<long long>(PeakRssKb()));
  return 0;
}

// The second registration runs only because the first returns true.
const bool registered =
    RegisterBenchSection("pager", &RunPager) && RegisterBenchChild("pager_rss", &PagerRss);

}  // namespace
