// Finding one's way in a 1 GB book: the headings of the contents against
// the pager's counting pass over the same book; every line holding a word
// that has 100,000 matches, listed in the dialog on an 80 by 25 screen; and
// the search backwards from the end for a word the book does not hold,
// beside `LC_ALL=C grep -c` on the same file.
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"
#include "support/memory_terminal.h"
#include "viewer/contents.h"
#include "viewer/find_all.h"
#include "viewer/lines_dialog.h"
#include "viewer/pager.h"
#include "viewer/search.h"

namespace {

constexpr int kRows = 23;
const std::string_view kAbsent = "Карфаген"_866;

class TNavBenchApp : public TApplication {
 public:
  explicit TNavBenchApp(TTerminal& t) : TApplication(t) { InitScreenParts(); }
};

// Keeps the fastest of three runs. A failed run, which RunMs reports as a negative time, is
// skipped, so -1 comes back only when all three fail.
double GrepMs(const std::string& path) {
  // The arguments after the script become $0, $1 and $2, so the word and the path reach grep
  // without the shell parsing them. grep exits with 1 when nothing matches, the expected outcome
  // here; the test turns that into success and leaves 2 and above as failures.
  const std::vector<std::string> argv = {
      "sh", "-c", "LC_ALL=C grep -c -- \"$1\" \"$2\"; test $? -le 1", "sh", std::string(kAbsent), path};
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double ms = TBench::RunMs(argv);
    if (ms >= 0 && (best < 0 || ms < best)) best = ms;
  }
  return best;
}

bool OpenPager(TPager& pager, const std::string& path) {
  // The directory keeps its trailing slash. Without a slash, npos + 1 wraps to 0, so the whole
  // path is the name and the directory is empty.
  const std::size_t slash = path.rfind('/');
  if (pager.Open(path.substr(slash + 1), path.substr(0, slash + 1), kRows)) return true;
  std::fprintf(stderr, "navigation: cannot open %s\n", path.c_str());
  return false;
}

// About 1 GB of CP866 lines with CR LF, the word on one line in every
// 10,737 bytes: 100,000 matches.
std::string HundredThousandHits(TBench& bench) {
  const std::string path = bench.Dir() + "/1g_100k_hits.txt";
  // An existing file is reused by name alone, so a change to the text or the count below takes
  // effect only once the old file is deleted.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return path;
  }
  // The loop stops at 159 lines of 67 bytes, 10,653 in all; the 32-byte line with the word makes
  // the chunk 10,685 bytes.
  std::string chunk;
  const std::string words("долго шёл по дороге и ветер дул ему в лицо а город не показывался"_866);
  while (chunk.size() < 10737 - 100) chunk += words + "\r\n";
  chunk += std::string("и вот показался "_866) + std::string(kAbsent) + std::string(" вдали"_866) + "\r\n";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return {};
  bool ok = true;
  for (int i = 0; i < 100000 && ok; ++i) ok = std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
  // fclose stands first so that the file is closed even after a failed write, and an error in
  // flushing the last buffer counts too.
  ok = std::fclose(f) == 0 && ok;
  return ok ? path : std::string();
}

void RunNavigation(TBench& bench) {
  const std::string& path = bench.Book("1g");
  TPager pager;
  if (!OpenPager(pager, path)) return;

  const double open = BestMs(3, [&] {
    TPager other;
    OpenPager(other, path);
  });
  std::size_t headings = 0;
  const double contents = BestMs(3, [&] {
    std::vector<THeading> found;
    FindTextHeadings(pager, {}, found);
    headings = found.size();
  });
  TBench::Report("contents_1g_ms", contents);
  TBench::Report("contents_open_1g_ms", open);
  TBench::Report("contents_1g_headings", static_cast<double>(headings), 0);
  if (open > 0) TBench::Report("contents_1g_vs_open", contents / open);

  const double grep = GrepMs(path);
  bool found = false;
  const double back = BestMs(3, [&] {
    TSearchHit hit;
    // The search stands left of ||, so a hit in one run cannot short-circuit the next and spoil
    // its time.
    found = FindTextBack(pager, pager.TotalLines(), kAbsent, true, hit) || found;
  });
  if (found) std::fprintf(stderr, "navigation: the absent word was found backwards\n");
  TBench::Report("search_back_1g_ms", back);
  TBench::Report("search_back_grep_1g_ms", grep);
  if (grep > 0) TBench::Report("search_back_1g_vs_grep", back / grep);

  const std::string hits = HundredThousandHits(bench);
  TPager hitsPager;
  if (hits.empty() || !OpenPager(hitsPager, hits)) return;
  std::size_t listed = 0;
  std::int64_t notListed = 0;
  const double all = BestMs(3, [&] {
    TMemoryTerminal term(80, 25);
    TNavBenchApp app(term);
    TFoundLines lines;
    FindAllLines(hitsPager, kAbsent, false, false, {}, {}, 0, nullptr, lines);
    // Both counts are taken here because the rows are moved into the dialog's list below.
    listed = lines.Rows.size();
    notListed = lines.NotListed;
    auto* dialog =
        new TLinesDialog(LinesDialogBounds({78, 21}, app.DeskTop->Size), "Найдено"_866, 0, FoundNote(lines));
    dialog->List->NewList(std::move(lines.Rows));
    app.DeskTop->Insert(dialog);
    app.Flush();
    app.DeskTop->Destroy(dialog);
  });
  // Each chunk holds the word on one line, so listed and unlisted lines must add up to the number
  // of chunks. A mismatch only warns; the time is still reported.
  if (listed + static_cast<std::size_t>(notListed) != 100000)
    std::fprintf(stderr, "navigation: %zu listed and %lld more instead of 100000\n", listed,
                 static_cast<long long>(notListed));
  TBench::Report("find_all_1g_ms", all);
}

const bool registered = RegisterBenchSection("navigation", &RunNavigation);

}  // namespace
