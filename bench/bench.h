// The benchmark program's frame. A section is a function that measures
// something and prints figures as "name: value"; a file adds sections with
//   const bool registered = RegisterBenchSection("search", &RunSearch);
// `kp_bench --dir D [section...]` runs the named sections (all by default)
// with books and scratch files in D. Child modes measure a fresh process
// (peak memory): `kp_bench --child MODE args...`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TBench {
 public:
  explicit TBench(std::string dir, std::string self) : dir_(std::move(dir)), self_(std::move(self)) {}

  const std::string& Dir() const { return dir_; }
  // A generated CP866 book, made on first use: "1m", "64m", "1g" (text with
  // CR LF), "64m_empty" (empty lines), "64m_oneline" (no break at all),
  // "64m_cr" (CR breaks only), "64m_lf" (LF only, which is no break),
  // "1g_hits" (as "1g", with "Карфаген" on every 1000th line), "1g_utf8"
  // (the words of "1g" in UTF-8 with LF line ends), "1g_para" (1000-character
  // paragraphs, UTF-8), "1g_para_tail" (as "1g_para", then a paragraph of
  // 30,000 characters and a last one ending in "Карфаген").
  const std::string& Book(const std::string& kind);
  // Prints "name: value".
  static void Report(std::string_view name, double value, int decimals = 2);
  // Wall time in ms of a command with its output discarded; -1 on failure.
  static double RunMs(const std::vector<std::string>& argv);
  // The standard output of this program run in a child mode.
  std::string RunChild(const std::vector<std::string>& args) const;

 private:
  std::string dir_;
  std::string self_;
  std::vector<std::pair<std::string, std::string>> books_;
};

using TBenchSection = void (*)(TBench& bench);
using TBenchChild = int (*)(const std::vector<std::string>& args);
bool RegisterBenchSection(const char* name, TBenchSection section);
bool RegisterBenchChild(const char* mode, TBenchChild child);

// Milliseconds of the fastest of `runs` calls of f (warm caches).
template <class F>
double BestMs(int runs, F f);

double NowMs();

template <class F>
double BestMs(int runs, F f) {
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    const double start = NowMs();
    f();
    const double ms = NowMs() - start;
    if (best < 0 || ms < best) best = ms;
  }
  return best;
}

// Peak resident memory of this process in KB.
std::int64_t PeakRssKb();
