// Conversion of book lines to CP866 cells, as the redraw and the search of a
// book in another encoding do it: the generated Russian book in UTF-8 and in
// CP1251, line by line, in MB of book bytes per second (the best of three).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include "platform/text/encoding.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

double MbPerSecond(enc::TEncoding encoding, const std::vector<std::string>& lines, bool withStarts) {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  double best = 0;
  std::string out;
  std::vector<std::uint32_t> starts;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t cells = 0;
    for (int pass = 0; pass < 20; ++pass) {
      for (const std::string& line : lines) {
        out.clear();
        starts.clear();
        enc::DecodeToCp866(encoding, line, out, withStarts ? &starts : nullptr);
        cells += out.size();
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cells == 0 || seconds <= 0) return 0;
    best = std::max(best, 20.0 * static_cast<double>(bytes) / 1e6 / seconds);
  }
  return best;
}

void RunEncoding(TBench& bench) {
  // The 1 MB book has CR LF breaks; the lines are taken without them.
  std::string cp866;
  {
    std::FILE* f = std::fopen(bench.Book("1m").c_str(), "rb");
    if (f == nullptr) return;
    char buf[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) cp866.append(buf, n);
    std::fclose(f);
  }
  std::string utf8Text;
  std::string cp1251Text;
  for (const std::string& line : Lines(cp866)) {
    const std::string text = line.substr(0, line.size() - (line.ends_with('\r') ? 1 : 0));
    utf8Text += enc::EncodeFromCp866(enc::TEncoding::Utf8, text).value_or("") + "\n";
    cp1251Text += enc::EncodeFromCp866(enc::TEncoding::Cp1251, text).value_or("") + "\n";
  }
  const auto utf8 = Lines(utf8Text);
  TBench::Report("decode_utf8_mb_s", MbPerSecond(enc::TEncoding::Utf8, utf8, false), 0);
  TBench::Report("decode_utf8_with_starts_mb_s", MbPerSecond(enc::TEncoding::Utf8, utf8, true), 0);
  TBench::Report("decode_cp1251_with_starts_mb_s",
                 MbPerSecond(enc::TEncoding::Cp1251, Lines(cp1251Text), true), 0);
}

const bool registered = RegisterBenchSection("encoding", &RunEncoding);

}  // namespace
