// Search to the end of a 1 GB book without a match, with and without case,
// beside `LC_ALL=C grep -c` and `grep -ci` on the same file and beside the
// pager's own counting pass over it (opening the book); only the search is
// timed. Then Find next through a book where every 1000th line matches, as
// the view does it: search from the line after the top, then draw the page.
#include <string>

#include "bench.h"
#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "viewer/pager.h"
#include "viewer/search.h"

namespace {

constexpr int kRows = 23;

// A word no generated book holds, but for the lines of "1g_hits".
const std::string_view kAbsent = "Карфаген"_866;

// grep in a locale, on a word in the book's own encoding.
double GrepMs(const std::string& flags, const std::string& path, const std::string& locale = "C",
              const std::string& word = std::string(kAbsent)) {
  // grep exits with 1 when nothing matched: that is the expected outcome.
  const std::vector<std::string> argv = {
      "sh", "-c", "LC_ALL=" + locale + " grep " + flags + " -- \"$1\" \"$2\"; test $? -le 1",
      "sh", word, path};
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double ms = TBench::RunMs(argv);
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
  }
  return best;
}

void RunHits(TBench& bench);
void RunUtf8(TBench& bench);

void RunSearch(TBench& bench) {
  const std::string& path = bench.Book("1g");
  const std::size_t slash = path.rfind('/');
  TPager pager;
  if (!pager.Open(path.substr(slash + 1), path.substr(0, slash + 1), kRows)) {
    std::fprintf(stderr, "search: cannot open %s\n", path.c_str());
    return;
  }
  struct TRun {
    const char* name;
    const char* grepName;
    const char* flags;
    bool caseSensitive;
  };
  for (const TRun run :
       {TRun{"search_1g", "grep", "-c", true}, TRun{"search_ci_1g", "grep_ci", "-ci", false}}) {
    const double grep = GrepMs(run.flags, path);
    bool found = false;
    const double ms = BestMs(3, [&] {
      TSearchHit hit;
      found = FindText(pager, 0, kAbsent, run.caseSensitive, hit) || found;
    });
    if (found) std::fprintf(stderr, "search: the absent word was found\n");
    TBench::Report(std::string(run.name) + "_ms", ms);
    TBench::Report(std::string(run.grepName) + "_1g_ms", grep);
    if (grep > 0) TBench::Report(std::string(run.name) + "_vs_" + run.grepName, ms / grep);
    if (run.caseSensitive) {
      const double open = BestMs(3, [&] {
        TPager other;
        other.Open(path.substr(slash + 1), path.substr(0, slash + 1), kRows);
      });
      TBench::Report("search_open_1g_ms", open);
      if (open > 0) TBench::Report("search_1g_vs_open", ms / open);
    }
  }
  RunHits(bench);
  RunUtf8(bench);
}

// A UTF-8 book: against grep -c in the C locale (bytes) and grep -ci in a
// UTF-8 locale (characters, as this search folds them).
void RunUtf8(TBench& bench) {
  const std::string& path = bench.Book("1g_utf8");
  const std::size_t slash = path.rfind('/');
  TPager pager;
  if (!pager.Open(path.substr(slash + 1), path.substr(0, slash + 1), kRows)) {
    std::fprintf(stderr, "search: cannot open %s\n", path.c_str());
    return;
  }
  const std::string word = *enc::EncodeFromCp866(enc::TEncoding::Utf8, kAbsent);
  for (const bool caseSensitive : {true, false}) {
    const double grep = caseSensitive ? GrepMs("-c", path, "C", word) : GrepMs("-ci", path, "C.UTF-8", word);
    bool found = false;
    const double ms = BestMs(3, [&] {
      TSearchHit hit;
      found = FindText(pager, 0, kAbsent, caseSensitive, hit, nullptr, {enc::TEncoding::Utf8, 255}) || found;
    });
    if (found) std::fprintf(stderr, "search: the absent word was found in UTF-8\n");
    const std::string name = caseSensitive ? "search_1g_utf8" : "search_ci_1g_utf8";
    const std::string grepName = caseSensitive ? "grep" : "grep_ci";
    TBench::Report(name + "_ms", ms);
    TBench::Report(grepName + "_1g_utf8_ms", grep);
    if (grep > 0) TBench::Report(name + "_vs_" + grepName, ms / grep);
  }
}

void RunHits(TBench& bench) {
  const std::string& path = bench.Book("1g_hits");
  const std::size_t slash = path.rfind('/');
  TPager pager;
  if (!pager.Open(path.substr(slash + 1), path.substr(0, slash + 1), kRows)) {
    std::fprintf(stderr, "search: cannot open %s\n", path.c_str());
    return;
  }
  constexpr int kHits = 1000;
  int hits = 0;
  const double ms = BestMs(3, [&] {
    std::vector<std::string> rows;
    std::int32_t top = 0;
    pager.FetchLines(top, rows);
    hits = 0;
    TSearchHit hit;
    while (hits < kHits && FindText(pager, top + 1, kAbsent, false, hit)) {
      top = hit.Line;
      pager.FetchLines(top, rows);
      ++hits;
    }
  });
  if (hits != kHits) std::fprintf(stderr, "search: %d hits instead of %d\n", hits, kHits);
  TBench::Report("search_hits_1g_ms", ms);
}

const bool registered = RegisterBenchSection("search", &RunSearch);

}  // namespace
