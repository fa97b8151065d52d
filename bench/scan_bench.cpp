// The directory scan over directories of 10,000 and 100,000 books with a
// description file of as many lines, side by side with `ls -f` and with
// reading each book's first 4 KB from C (open, read, close) over the same
// books (each the fastest of a few runs, warm caches): the scan should go
// at the speed of the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "ebooks.h"
#include "library/book_lists.h"
#include "library/directory_scan.h"
#include "library/file_search.h"
#include "platform/sys/names.h"
#include "platform/text/cp866.h"

namespace fs = std::filesystem;

namespace {

// Every tenth book has a long name and every tenth a lower-case one; the
// description file describes every other book (in lower case, as users
// write them) and names as many books that are gone, so that about half of
// the books are described by their own first lines.
std::vector<std::string> MakeLibrary(const fs::path& dir, const std::string& text, int books) {
  fs::create_directories(dir);
  std::vector<std::string> names;
  std::string descriptions;
  for (int i = 0; i < books; ++i) {
    char name[64];
    if (i % 10 == 9) {
      std::snprintf(name, sizeof name, "Книга номер %06d.txt", i);
    } else if (i % 10 == 8) {
      std::snprintf(name, sizeof name, "b%07d.txt", i);  // listed as B%07d.TXT, opened through the aliases
    } else {
      std::snprintf(name, sizeof name, "B%07d.TXT", i);
    }
    // Each book starts at another place of the text.
    std::size_t from = (static_cast<std::size_t>(i) * 7919) % (text.size() - 4096);
    std::ofstream(dir / name, std::ios::binary) << text.substr(from, 4096);
    names.push_back((dir / name).string());
    char line[96];
    if (i % 2 == 0) {
      std::snprintf(line, sizeof line, "b%07d.txt   Описание книги номер %d\r\n", i, i);
    } else {
      std::snprintf(line, sizeof line, "G%07d.TXT   Книга, которой уже нет\r\n", i);
    }
    descriptions += cp866::FromUtf8(line);
  }
  std::ofstream(dir / "DESCRIPT.ION", std::ios::binary) << descriptions;
  return names;
}

// Each book's first 4 KB, read from C: what the disk costs.
void ReadHeads(const std::vector<std::string>& books) {
  char buf[4096];
  for (const std::string& book : books) {
    const int fd = ::open(book.c_str(), O_RDONLY);
    if (fd < 0) continue;
    if (::read(fd, buf, sizeof buf) < 0) std::perror(book.c_str());
    ::close(fd);
  }
}

void RunScanOf(TBench& bench, int count, const char* name, int runs) {
  std::ifstream in(bench.Book("1m"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path dir = fs::path(bench.Dir()) / name;
  std::vector<std::string> books = MakeLibrary(dir, text, count);

  DetectLongNames();
  TScanSettings settings;
  settings.CurrentDir = dir.string() + "/";
  settings.BookMasks = "*.TXT";
  settings.DescriptionMasks = "*.BBS;DESCRIPT.ION";
  settings.UseLongNames = true;
  const double scan = BestMs(runs, [&] {
    FileList.FreeAll();
    sys::ForgetDirectoryNames();  // the names of the directory are read anew each time
    ScanDirectory(settings);
  });
  int fromText = 0;
  for (const auto& e : FileList)
    if (e->Description.find(DescriptionSeparator()) != std::string::npos) ++fromText;
  const int listed = FileList.Count();
  FileList.FreeAll();

  const double ls = BestMs(runs, [&] { TBench::RunMs({"ls", "-f", dir.string()}); });
  const double heads = BestMs(runs, [&] { ReadHeads(books); });

  const std::string prefix = std::string("scan_") + name;
  TBench::Report(prefix + "_books", listed, 0);
  TBench::Report(prefix + "_described_by_text", fromText, 0);
  TBench::Report(prefix + "_ms", scan, 1);
  TBench::Report(prefix + "_ls_f_ms", ls, 1);
  TBench::Report(prefix + "_head_ms", heads, 1);
  TBench::Report(prefix + "_vs_head", heads > 0 ? scan / heads : 0);
  TBench::Report(prefix + "_vs_ls_f", ls > 0 ? scan / ls : 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void RunScan(TBench& bench) {
  RunScanOf(bench, 10000, "10k", 5);
  RunScanOf(bench, 100000, "100k", 3);
}

// A 3 GB file without a line break (sparse, so it costs no disk) is
// described from its first 64 KB: the scan of its directory takes what the
// scan of a small book's does.
void RunHugeLine(TBench& bench) {
  const fs::path dir = fs::path(bench.Dir()) / "scan_huge";
  fs::create_directories(dir);
  std::ofstream(dir / "SMALL.TXT", std::ios::binary) << "A small book\r\nits first lines\r\n";
  { std::ofstream(dir / "HUGE.TXT", std::ios::binary); }
  fs::resize_file(dir / "HUGE.TXT", std::uintmax_t{3} << 30);

  DetectLongNames();
  TScanSettings settings;
  settings.CurrentDir = dir.string() + "/";
  settings.DescriptionMasks = "";
  settings.UseLongNames = true;
  auto scan = [&](const char* mask) {
    settings.BookMasks = mask;
    return BestMs(5, [&] {
      FileList.FreeAll();
      ScanDirectory(settings);
    });
  };
  const double huge = scan("HUGE.TXT");
  const double small = scan("SMALL.TXT");
  FileList.FreeAll();
  TBench::Report("scan_huge_line_ms", huge, 3);
  TBench::Report("scan_small_book_ms", small, 3);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// 1,000 zipped FB2 books of 200 KB of text each, with long names (as
// downloaded), listed with their authors and titles.
void RunScanFb2Zip(TBench& bench) {
  using namespace bench_ebooks;
  if (!HavePython()) {
    std::printf("# python3 with zipfile is missing: no scan_1k_fb2zip_ms\n");
    return;
  }
  const fs::path dir = fs::path(bench.Dir()) / "fb2zip1k";
  fs::create_directories(dir);
  const std::string tmpl = bench.Dir() + "/template.fb2";
  std::ofstream(tmpl, std::ios::binary) << Fb2(Paragraphs(bench), 200u << 10, "Война и мир, том @N@");
  if (TBench::RunMs({"python3", "-c", kMakeFb2Zips, tmpl, dir.string(), "1000"}) < 0) return;
  DetectLongNames();
  TScanSettings settings;
  settings.CurrentDir = dir.string() + "/";
  settings.BookMasks = "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB";
  settings.DescriptionMasks = "*.BBS;DESCRIPT.ION";
  settings.UseLongNames = true;
  const double scan = BestMs(5, [&] {
    FileList.FreeAll();
    sys::ForgetDirectoryNames();
    ScanDirectory(settings);
  });
  int titled = 0;
  const std::string want(std::string_view("Лев Толстой. Война и мир, том "_866));
  for (const auto& e : FileList)
    if (e->Description.rfind(want, 0) == 0) ++titled;
  FileList.FreeAll();
  TBench::Report("scan_1k_fb2zip_ms", scan);
  TBench::Report("scan_1k_fb2zip_titled", titled, 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

[[maybe_unused]] const bool registered = RegisterBenchSection("scan", &RunScan);
[[maybe_unused]] const bool registeredFb2Zip = RegisterBenchSection("scan_fb2zip", &RunScanFb2Zip);
[[maybe_unused]] const bool registeredHuge = RegisterBenchSection("scan_huge", &RunHugeLine);

}  // namespace
