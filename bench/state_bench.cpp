// The state file at its largest: how long a load takes and how much memory
// it holds, for files of about 32 MB in the shapes that cost most per byte:
// many bookmarks of one letter, which cost too much and are damage, and
// many books with bookmarks of ordinary names, which load.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench.h"
#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/state_file.h"
#include "platform/stream/stream.h"
#include "platform/sys/heap.h"
#include "platform/sys/replace_file.h"

namespace {

// The peak resident memory of this process image in KB (VmHWM starts anew
// at exec, unlike the rusage figure).
std::int64_t HighWaterKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long long kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "VmHWM: %lld", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

struct TShape {
  const char* Name;
  int Books;
  int BookmarksPerBook;
  std::size_t NameLength;
};

constexpr TShape kShapes[] = {
    {"bookmarks", 1000, 4000, 1},
    {"long_names", 10000, 100, 30},
};

std::string StatePath(TBench& bench, const TShape& shape) {
  return bench.Dir() + "/state_" + shape.Name + "/KALIPSON.DAT";
}

bool MakeStateFile(const std::string& path, const TShape& shape) {
  RecentBooks = TBookList(50, 5);
  for (int b = 0; b < shape.Books; ++b) {
    auto marks = std::make_shared<TBookmarkList>();
    for (int m = 0; m < shape.BookmarksPerBook; ++m)
      marks->Insert(std::make_unique<TBookmark>(m, std::string(shape.NameLength, 'a')));
    const std::string name = "B" + std::to_string(b) + ".TXT";
    RecentBooks.Insert(std::make_unique<TBookRecord>(name, "/nowhere/at/all/", "", b, marks));
  }
  TStateSettings s;
  s.Palette = std::string(kPaletteSize, '\x1E');
  s.RecentLimit = 10000;
  std::remove(path.c_str());  // a file left from before would be merged in
  const bool saved = SaveState(path, s);
  RecentBooks = TBookList(50, 5);
  return saved;
}

// KALIPSON.EXT of 100,000 books, as a start reads it into an empty table
// and as an exit merges it again into the table the run holds before it
// writes the file's text anew.
void RunExtrasMerge() {
  constexpr int kBooks = 100000;
  std::string text;
  for (int b = 0; b < kBooks; ++b)
    text += "/home/reader/books/series " + std::to_string(b % 100) + "/\tB" + std::to_string(b) +
            ".TXT\tencoding=KOI8-R\twrap=on\n";
  TBookExtras table;
  const double loadMs = BestMs(3, [&] {
    table.Clear();
    table.Merge(text);
  });
  std::size_t written = 0;
  const double mergeMs = BestMs(3, [&] {
    TBookExtras all = table;
    all.Merge(text);
    written = all.Format().size();
  });
  if (written < text.size()) std::fprintf(stderr, "state bench: the merged table lost books\n");
  TBench::Report("state_ext_load_100k_ms", loadMs);
  TBench::Report("state_ext_merge_100k_ms", mergeMs);
}

// The whole start and exit with that KALIPSON.EXT beside a state file of
// 10,000 remembered books: the load, then the save that merges both files
// again under the lock.
void RunExtrasStartAndExit(TBench& bench) {
  const std::string dir = bench.Dir() + "/state_ext";
  std::system(("mkdir -p '" + dir + "'").c_str());
  const std::string path = dir + "/KALIPSON.DAT";
  std::remove(path.c_str());
  BookExtras.Clear();
  RecentBooks = TBookList(10000, 5);
  RecentLimit = 10000;
  for (int b = 0; b < 100000; ++b) {
    const std::string directory = "/home/reader/books/series " + std::to_string(b % 100) + "/";
    const std::string name = "B" + std::to_string(b) + ".TXT";
    BookExtras.Set(directory, name, "encoding", "KOI8-R");
    if (b % 10 == 0) RememberBook(name, directory, "", b, nullptr);
  }
  TStateSettings s;
  s.Palette = std::string(kPaletteSize, '\x1E');
  s.RecentLimit = 10000;
  if (!SaveState(path, s)) {
    std::fprintf(stderr, "state bench: cannot write %s\n", path.c_str());
    return;
  }
  BookExtras.Clear();
  RecentBooks = TBookList(50, 5);
  double start = NowMs();
  TStateSettings loaded;
  LoadState(path, loaded);
  const double loadMs = NowMs() - start;
  start = NowMs();
  SaveState(path, loaded);
  const double saveMs = NowMs() - start;
  TBench::Report("state_ext_100k_start_ms", loadMs);
  TBench::Report("state_ext_100k_exit_ms", saveMs);
  BookExtras.Clear();
  RecentBooks = TBookList(50, 5);
  RecentLimit = 50;
}

void RunState(TBench& bench) {
  RegisterLibraryTypes();
  RunExtrasMerge();
  RunExtrasStartAndExit(bench);
  for (const TShape& shape : kShapes) {
    const std::string path = StatePath(bench, shape);
    std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
    if (!MakeStateFile(path, shape)) {
      std::fprintf(stderr, "state bench: cannot write %s\n", path.c_str());
      continue;
    }
    const std::string out = bench.RunChild({"state_load", path});
    double ms = 0;
    double held = 0;
    double peak = 0;
    int loaded = 0;
    if (std::sscanf(out.c_str(), "%lf %lf %lf %d", &ms, &held, &peak, &loaded) != 4) continue;
    const std::string prefix = std::string("state_load_") + shape.Name;
    TBench::Report(prefix + "_ms", ms);
    // What the loaded list holds, and the most the load took at once, per
    // byte of the file.
    TBench::Report(prefix + "_held_per_file_byte", held);
    TBench::Report(prefix + "_peak_per_file_byte", peak);
    TBench::Report(prefix + "_whole", loaded, 0);
  }
}

// In a fresh process: load the file once; print the time, the heap the
// loaded list holds and the growth of the peak resident memory, both per
// byte of the file, and 1 when the file loaded whole.
int StateLoad(const std::vector<std::string>& args) {
  if (args.empty()) return 2;
  RegisterLibraryTypes();
  FILE* f = std::fopen(args[0].c_str(), "rb");
  if (f == nullptr) return 1;
  std::fseek(f, 0, SEEK_END);
  const double size = static_cast<double>(std::ftell(f));
  std::fclose(f);
  const std::int64_t heapBefore = sys::HeapInUse();
  const std::int64_t peakBefore = HighWaterKb();
  TStateSettings s;
  const double start = NowMs();
  const bool whole = LoadState(args[0], s) == TStateLoad::Loaded;
  const double ms = NowMs() - start;
  const double held = static_cast<double>(sys::HeapInUse() - heapBefore) / size;
  const double peak = static_cast<double>(HighWaterKb() - peakBefore) * 1024 / size;
  std::printf("%f %f %f %d\n", ms, held, peak, whole ? 1 : 0);
  return 0;
}

const bool registered =
    RegisterBenchSection("state", &RunState) && RegisterBenchChild("state_load", &StateLoad);

}  // namespace
