// The benchmark program: section registry, generated books, child
// processes, clocks. Books live in the directory given with --dir, which
// bench/run makes and removes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "bench.h"
#include "platform/text/cp866.h"
#include "platform/text/encoding.h"

// Keeps the registry of sections and child modes, generates the book files, and runs and times
// other processes. Static initialisers fill the two registries before main starts; main then
// either hands over to one child mode and exits with its result, or builds a TBench and passes it
// to the wanted sections. A section asks the bench for books, which are written on first request
// and remembered by kind, and measures with the clock here or through spawned commands. RunChild
// closes the loop by starting this same executable again in a child mode.
extern char** environ;

namespace {

// The list is built on the first call, so a registration from another file's static initialiser
// works whatever order the files are initialised in.
std::vector<std::pair<const char*, TBenchSection>>& Sections() {
  static std::vector<std::pair<const char*, TBenchSection>> sections;
  return sections;
}

std::vector<std::pair<const char*, TBenchChild>>& Children() {
  static std::vector<std::pair<const char*, TBenchChild>> children;
  return children;
}

// A deterministic stream of numbers, the same books on every run.
struct TRandom {
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Keeps the upper 31 bits, because the low bits of a generator with a power-of-two modulus
    // repeat after short periods.
    return static_cast<std::uint32_t>(state >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

const std::string_view kWords[] = {
    "и"_866,      "в"_866,        "не"_866,       "на"_866,      "он"_866,     "что"_866,
    "книга"_866,  "читатель"_866, "страница"_866, "глава"_866,   "строка"_866, "слово"_866,
    "Москва"_866, "река"_866,     "лес"_866,      "дорога"_866,  "время"_866,  "человек"_866,
    "сказал"_866, "долго"_866,    "тихо"_866,     "светлый"_866, "ночью"_866,  "Ёлка"_866,
    "ёж"_866,     "утро"_866,     "письмо"_866,   "вдруг"_866,   "потом"_866,  "снова"_866,
    "окно"_866,   "город"_866,    "ветер"_866,    "зима"_866,    "весна"_866,  "лето"_866,
};

// About `size` bytes of lines of Russian words, 0 to 78 bytes each.
std::string Text(std::size_t size, std::string_view brk, TRandom& rnd) {
  std::string s;
  s.reserve(size + 100);
  while (s.size() < size) {
    // One line in ten is empty; the others aim for 10 to 78 bytes. The width is where adding words
    // stops, so the last word may run past it.
    const int width = rnd.Below(10) == 0 ? 0 : 10 + rnd.Below(69);
    const std::size_t start = s.size();
    while (s.size() - start < static_cast<std::size_t>(width)) {
      if (s.size() > start) s += ' ';
      s += kWords[rnd.Below(static_cast<int>(std::size(kWords)))];
    }
    s += brk;
  }
  // Cuts the last line wherever the size falls, so that repeated blocks add up exactly: 16 blocks
  // of 4 MB make 64 MB.
  s.resize(size);
  return s;
}

bool WriteBook(const std::string& path, const std::string& block, std::int64_t times,
               const std::string& tail = {}) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = true;
  for (std::int64_t i = 0; i < times && ok; ++i)
    ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  ok = ok && std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
  // The file is closed even after a failed write, and a failing close counts too, since buffered
  // data may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Stores the name's pointer without copying the text, so it must outlive the registry, as a
// literal does.
bool RegisterBenchSection(const char* name, TBenchSection section) {
  Sections().emplace_back(name, section);
  return true;
}

bool RegisterBenchChild(const char* mode, TBenchChild child) {
  Children().emplace_back(mode, child);
  return true;
}

double NowMs() {
  // The steady clock has an arbitrary zero, so only differences between two readings mean
  // anything.
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t PeakRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives this in KB. It is a high-water mark that does not fall when memory is freed.
  return usage.ru_maxrss;
}

// The returned reference points into books_, so a later call that makes another kind may
// invalidate it.
const std::string& TBench::Book(const std::string& kind) {
  for (const auto& [k, path] : books_)
    if (k == kind) return path;
  constexpr std::int64_t kMb = 1 << 20;
  // Each book starts from the same seed, so its content does not depend on which books were made
  // before it.
  TRandom rnd;
  std::string block;
  std::string tail;
  std::int64_t times = 1;
  if (kind == "1m") {
    block = Text(kMb, "\r\n", rnd);
  } else if (kind == "64m" || kind == "1g") {
    block = Text(4 * kMb, "\r\n", rnd);
    times = kind == "64m" ? 16 : 256;
  } else if (kind == "64m_empty") {
    // 524,288 breaks of two bytes are 1 MB, written 64 times.
    for (int i = 0; i < 1 << 19; ++i) block += "\r\n";
    times = 64;
  } else if (kind == "64m_oneline") {
    block = Text(kMb, " ", rnd);
    times = 64;
  } else if (kind == "1m_utf8" || kind == "1g_utf8") {
    // Unix text in UTF-8, as books on a Linux disk are.
    block = cp866::ToUtf8(Text(4 * kMb, "\n", rnd));
    // Cyrillic letters take two bytes in UTF-8, so the count comes from the converted size,
    // rounded down: a block of 7 MB would be written 146 times.
    times = kind == "1m_utf8" ? 1 : (std::int64_t{1} << 30) / static_cast<std::int64_t>(block.size());
    if (kind == "1m_utf8") block.resize(kMb);
  } else if (kind == "1g_para" || kind == "1g_para_tail") {
    // One paragraph a line, 1000 characters each, UTF-8 Unix text.
    auto paragraph = [&rnd](std::size_t chars) {
      // The cut is made in CP866, where a byte is a character, so the length is exact before the
      // conversion to UTF-8.
      std::string line = Text(2 * chars, " ", rnd).substr(0, chars);
      for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
      return line + "\n";
    };
    std::string lines;
    while (lines.size() < 4 * kMb) lines += paragraph(1000);
    block = cp866::ToUtf8(lines);
    times = (std::int64_t{1} << 30) / static_cast<std::int64_t>(block.size());
    // The tail: a paragraph of 30,000 characters, then one that ends with a
    // word no other holds, the book's last line.
    if (kind == "1g_para_tail")
      tail = cp866::ToUtf8(paragraph(30000) + paragraph(1000).substr(0, 990) + std::string(" Карфаген"_866) +
                           "\n");
  } else if (kind == "64m_cr" || kind == "64m_lf") {
    block = Text(kMb, kind == "64m_cr" ? "\r" : "\n", rnd);
    times = 64;
  } else if (kind == "1g_utf8") {
    // The words of "1g" in UTF-8, with Unix line ends.
    block = *enc::EncodeFromCp866(enc::TEncoding::Utf8, Text(4 * kMb, "\n", rnd));
    times = 256;
  } else if (kind == "1g_hits") {
    // As "1g", but every 1000th line ends with a word the others never hold.
    const std::string text = Text(4 * kMb, "\r\n", rnd);
    std::size_t start = 0;
    for (int line = 0;; ++line) {
      const std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) break;
      block.append(text, start, end - start);
      if (line % 1000 == 0) block += " Карфаген"_866;
      block += "\r\n";
      start = end + 2;
      // Stops only after a full thousand lines, so that the marked lines stay 1000 apart where one
      // copy of the block meets the next.
      if (line % 1000 == 999 && text.size() - start < 100 * 1000) break;
    }
    times = 256;
  } else {
    std::fprintf(stderr, "no book of kind %s\n", kind.c_str());
    std::exit(2);
  }
  std::string path = dir_ + "/" + kind + ".txt";
  if (!WriteBook(path, block, times, tail)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(2);
  }
  books_.emplace_back(kind, path);
  return books_.back().second;
}

void TBench::Report(std::string_view name, double value, int decimals) {
  std::printf("%.*s: %.*f\n", static_cast<int>(name.size()), name.data(), decimals, value);
  // Output to a pipe or file is buffered in full, so the flush shows each figure before the next
  // measurement begins.
  std::fflush(stdout);
}

namespace {

// Starts argv with its standard output on `out` (or /dev/null); gives the pid.
pid_t Spawn(const std::vector<std::string>& args, int out) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers refer to the strings in args, which must stay unchanged until the spawn call
  // returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  // Looks the program up in PATH. After a failure the pid's value is unspecified, so it is set
  // back to -1 for Wait.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Wait(pid_t pid) {
  int status = 0;
  // The check on pid comes first because waitpid with -1 would wait for any child. A signal or a
  // nonzero exit code counts as failure.
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

double TBench::RunMs(const std::vector<std::string>& argv) {
  const double start = NowMs();
  if (!Wait(Spawn(argv, -1))) return -1;
  // The time includes starting the process and waiting for its end.
  return NowMs() - start;
}

std::string TBench::RunChild(const std::vector<std::string>& args) const {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::vector<std::string> argv = {self_, "--child"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The parent's write end is closed right after this, or the read loop would never see the end of
  // the output.
  const pid_t pid = Spawn(argv, fds[1]);
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  // Waits only after reading everything: a child that filled the pipe would otherwise block while
  // this process waited for it. Output of a failed child is dropped.
  if (!Wait(pid)) return {};
  return out;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Tested before the other arguments, since a child run gets no --dir.
  if (args.size() >= 2 && args[0] == "--child") {
    for (const auto& [mode, child] : Children())
      if (args[1] == mode) return child(std::vector<std::string>(args.begin() + 2, args.end()));
    std::fprintf(stderr, "no child mode %s\n", args[1].c_str());
    return 2;
  }
  std::string dir;
  std::vector<std::string> wanted;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dir" && i + 1 < args.size()) {
      dir = args[++i];
    } else {
      wanted.push_back(args[i]);
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: kp_bench --dir DIR [section...]\n");
    return 2;
  }
  char self[4096];
  // readlink adds no terminating zero, so the length it returns marks the end of the path.
  const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
  TBench bench(dir, len > 0 ? std::string(self, static_cast<std::size_t>(len)) : std::string(argv[0]));
  int ran = 0;
  // Sections run in the order they were registered, not as named on the command line, and a name
  // given twice runs once.
  for (const auto& [name, section] : Sections()) {
    bool run = wanted.empty();
    for (const auto& w : wanted) run = run || w == name;
    if (!run) continue;
    section(bench);
    ++ran;
  }
  if (ran == 0) {
    std::fprintf(stderr, "no such section\n");
    return 2;
  }
  return 0;
}
