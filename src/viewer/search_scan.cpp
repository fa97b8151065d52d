#include "viewer/search_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/text/cp866.h"
#include "viewer/shown_line.h"

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

constexpr std::array<unsigned char, 256> MakeCapitals() {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<std::size_t>(b)] = cp866::UpperLetter(static_cast<std::uint8_t>(b));
  return t;
}

constexpr unsigned char kSmallYe = 0xA5, kCapitalYe = 0x85, kCapitalYo = 0xF0, kSmallYo = 0xF1;

// ё as е and Ё as Е, on top of the capitals or of the bytes as they are.
constexpr std::array<unsigned char, 256> MakeYoAsYe(bool capitals) {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b)
    t[static_cast<std::size_t>(b)] =
        capitals ? cp866::UpperLetter(static_cast<std::uint8_t>(b)) : static_cast<unsigned char>(b);
  t[kCapitalYo] = kCapitalYe;
  t[kSmallYo] = capitals ? kCapitalYe : kSmallYe;
  return t;
}

constexpr std::array<unsigned char, 256> kYoAsYe = MakeYoAsYe(false);
constexpr std::array<unsigned char, 256> kCapitalsYoAsYe = MakeYoAsYe(true);

// Sixteen bytes compared at once: the compiler turns this into the target's
// vector instructions (SSE2 on any x86-64, NEON on arm64) or plain code.
typedef signed char TBytes16 __attribute__((vector_size(16)));  // NOLINT(modernize-use-using)

TBytes16 Load16(const char* p) {
  TBytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

TBytes16 Splat(char c) {
  TBytes16 v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<signed char>(c);
  return v;
}

bool Any(TBytes16 v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The number of bytes equal to `byte` in p[0..n).
std::int64_t CountByte(const char* p, std::size_t n, char byte) {
  const TBytes16 want = Splat(byte);
  std::int64_t total = 0;
  std::size_t i = 0;
  while (n - i >= 64) {
    // A lane counts down by one per match; 127 steps cannot overflow it.
    const std::size_t steps = std::min<std::size_t>((n - i) / 64, 127);
    TBytes16 a0 = {}, a1 = {}, a2 = {}, a3 = {};
    for (std::size_t s = 0; s < steps; ++s, i += 64) {
      a0 += (Load16(p + i) == want);
      a1 += (Load16(p + i + 16) == want);
      a2 += (Load16(p + i + 32) == want);
      a3 += (Load16(p + i + 48) == want);
    }
    for (int j = 0; j < 16; ++j) total -= a0[j] + a1[j] + a2[j] + a3[j];
  }
  for (; i < n; ++i) total += p[i] == byte ? 1 : 0;
  return total;
}

// The first position p in [from, last] where buf[p] is one of the first
// anchor's bytes and buf[p + d] one of the second's; -1 when none. Bytes up
// to last + d must be readable.
int FindCandidate(const char* buf, int from, int last, const TSearchPattern::TAnchor& a,
                  const TSearchPattern::TAnchor& b) {
  const int d = b.Offset;
  const TBytes16 a0 = Splat(a.Bytes[0]), a1 = Splat(a.Bytes[1]);
  const TBytes16 b0 = Splat(b.Bytes[0]), b1 = Splat(b.Bytes[1]);
  auto lanes = [&](const char* p) {
    const TBytes16 x = Load16(p);
    const TBytes16 y = Load16(p + d);
    return ((x == a0) | (x == a1)) & ((y == b0) | (y == b1));
  };
  auto scalar = [&](int p) {
    const char x = buf[p];
    const char y = buf[p + d];
    return (x == a.Bytes[0] || x == a.Bytes[1]) && (y == b.Bytes[0] || y == b.Bytes[1]);
  };
  int p = from;
  while (p + 63 <= last) {
    const char* at = buf + p;
    const TBytes16 m0 = lanes(at), m1 = lanes(at + 16), m2 = lanes(at + 32), m3 = lanes(at + 48);
    if (Any(m0 | m1 | m2 | m3)) {
      for (int i = 0; i < 64; ++i)
        if (scalar(p + i)) return p + i;
    }
    p += 64;
  }
  while (p + 15 <= last) {
    if (Any(lanes(buf + p))) {
      for (int i = 0; i < 16; ++i)
        if (scalar(p + i)) return p + i;
    }
    p += 16;
  }
  for (; p <= last; ++p)
    if (scalar(p)) return p;
  return -1;
}

const char* FindByte(const char* from, const char* to, char byte) {
  if (from >= to) return nullptr;
  return static_cast<const char*>(std::memchr(from, byte, static_cast<std::size_t>(to - from)));
}

const char* FindByteBack(const char* from, const char* to, char byte) {
  for (const char* p = to; p > from;)
    if (*--p == byte) return p;
  return nullptr;
}

constexpr std::size_t kSampleBytes = 4096;

}  // namespace

const std::array<unsigned char, 256> kCp866Capitals = MakeCapitals();

void TSearchPattern::Fold(std::string& s) const {
  if (fold_ == nullptr) return;
  for (char& c : s) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
}

TSearchPattern::TSearchPattern(std::string_view text, bool caseSensitive, const TSearchLines& lines,
                               bool yoAsYe)
    : lines_(lines), folded_(text) {
  if (yoAsYe) {
    fold_ = caseSensitive ? &kYoAsYe : &kCapitalsYoAsYe;
  } else if (!caseSensitive) {
    fold_ = &kCp866Capitals;
  }
  Fold(folded_);
  const bool cp866 = lines.Encoding == enc::TEncoding::Cp866;
  const int maxChar = enc::IsUtf8Bytes(lines.Encoding) ? 4 : 1;
  shownBytes_ = std::max(lines.ShownChars, 0) * maxChar + std::max(lines.SkipAtStart, 0);
  if (folded_.empty() || static_cast<int>(folded_.size()) > lines.ShownChars ||
      folded_.find(lines.Break) != std::string::npos) {
    possible_ = false;
    return;
  }
  const enc::TPatternForms forms = enc::PatternForms(lines.Encoding, text, !caseSensitive);
  TRun run;
  int lead = 0;  // the most bytes before the current character
  int inRun = 0;
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    const std::vector<std::string>& f = i < forms.size() ? forms[i] : std::vector<std::string>{};
    const char c = folded_[i];
    // A character other bytes also show as (several, or unlisted: "..." from
    // an ellipsis, "?" for what the code page lacks) cannot anchor a
    // candidate; the line check still finds it.
    const bool listedOnly = !cp866 && (c == '.' || c == '?');
    if (f.empty() && !listedOnly) {
      possible_ = false;  // the encoding cannot hold it: it is never shown
      return;
    }
    // Е and Ё as one letter take more forms than a candidate byte allows.
    const bool yo =
        yoAsYe && (static_cast<unsigned char>(c) == kCapitalYe || static_cast<unsigned char>(c) == kSmallYe);
    const bool hard =
        !listedOnly && !yo && f.size() <= 2 && !f.front().empty() && f.front().size() == f.back().size();
    if (!hard) {
      if (!run.Bytes.empty()) runs_.push_back(std::move(run));
      run = TRun{};
      inRun = 0;
      lead += maxChar;
      continue;
    }
    if (run.Bytes.empty()) run.Lead = lead;
    for (std::size_t k = 0; k < f.front().size(); ++k)
      run.Bytes.push_back(TRunByte{inRun + static_cast<int>(k), {f.front()[k], f.back()[k]}});
    inRun += static_cast<int>(f.front().size());
    lead += static_cast<int>(f.front().size());
  }
  if (!run.Bytes.empty()) runs_.push_back(std::move(run));
  everyLine_ = runs_.empty();
  ChooseAnchors({});
}

void TSearchPattern::ChooseAnchors(std::string_view sample) {
  if (runs_.empty()) return;
  std::size_t counts[256] = {};
  for (char c : sample) ++counts[static_cast<unsigned char>(c)];
  auto cost = [&](const TRunByte& b) {
    const std::size_t c0 = counts[static_cast<unsigned char>(b.Bytes[0])];
    return b.Bytes[1] == b.Bytes[0] ? c0 : c0 + counts[static_cast<unsigned char>(b.Bytes[1])];
  };
  // The rarest byte of all, then the rarest other byte of its run.
  std::size_t bestRun = 0, best = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r)
    for (std::size_t i = 0; i < runs_[r].Bytes.size(); ++i)
      if (cost(runs_[r].Bytes[i]) < cost(runs_[bestRun].Bytes[best])) {
        bestRun = r;
        best = i;
      }
  const TRun& run = runs_[bestRun];
  std::size_t other = best;
  for (std::size_t i = 0; i < run.Bytes.size(); ++i)
    if (i != best && (other == best || cost(run.Bytes[i]) < cost(run.Bytes[other]))) other = i;
  const TRunByte& lo = run.Bytes[std::min(best, other)];
  const TRunByte& hi = run.Bytes[std::max(best, other)];
  first_ = TAnchor{0, lo.Bytes};
  second_ = TAnchor{hi.Offset - lo.Offset, hi.Bytes};
  anchorLead_ = run.Lead + lo.Offset;
}

std::optional<TLineMatch> TSearchPattern::MatchLine(std::string_view line, int skip) const {
  const auto shown = static_cast<std::size_t>(std::max(lines_.ShownChars, 0));
  if (lines_.Encoding == enc::TEncoding::Cp866 && skip == 0) {
    line = line.substr(0, shown);
    std::size_t at = 0;
    if (fold_ == nullptr) {
      at = line.find(folded_);
    } else {
      std::string upper(line);
      Fold(upper);
      at = upper.find(folded_);
    }
    if (at == std::string::npos) return std::nullopt;
    return TLineMatch{static_cast<int>(at), static_cast<int>(folded_.size())};
  }
  // The text as the view shows it, before tabs are expanded: a tab is one
  // character, as the reader counts it.
  TLineForm form;
  form.Encoding = lines_.Encoding;
  form.MaxChars = lines_.ShownChars;
  TShownLine text;
  ShapeLine(line, form, text, static_cast<std::size_t>(std::max(skip, 0)));
  Fold(text.Text);
  const std::size_t at = text.Text.find(folded_);
  if (at == std::string::npos) return std::nullopt;
  // The match ends with the source of its last character.
  const std::size_t lastCell = at + folded_.size() - 1;
  std::size_t endCell = lastCell + 1;
  while (endCell < text.Text.size() && text.SourceOf(endCell) == text.SourceOf(lastCell)) ++endCell;
  const std::size_t end = endCell < text.Text.size() ? text.SourceOf(endCell) : line.size();
  return TLineMatch{static_cast<int>(text.SourceOf(at)), static_cast<int>(end - text.SourceOf(at))};
}

namespace {

// One scan: the buffer holds the file's bytes from offset `base`; positions
// below `q` have been looked at.
class TScanner {
 public:
  TScanner(TSearchPattern& pattern, const TScanRead& read, std::int64_t from, std::int64_t end,
           TScanBlocks blocks)
      : blocks_{std::max(blocks.First, 1), std::max(blocks.Last, std::max(blocks.First, 1))},
        pattern_(pattern),
        rules_(pattern.Lines()),
        read_(read),
        end_(end),
        base_(from),
        next_(from),
        from_(from) {
    // Every candidate's line start lies within `reach` bytes before it, or
    // the candidate is past the shown text; a block keeps that much of the
    // one before it.
    reach_ = pattern.ShownBytes() + pattern.AnchorLead() + 1;
    keep_ = reach_ + pattern.AnchorSpan() + 2;
    Grow(blocks_.First);
  }

  TScanResult Run(const TScanPoll& poll, TScanHit& hit, const TScanEach* each = nullptr,
                  std::int64_t* breaks = nullptr) {
    int block = blocks_.First;
    bool first = true;
    for (;;) {
      const std::int64_t want = std::min<std::int64_t>({block, capacity_ - n_, end_ - next_});
      if (want > 0) {
        const std::int64_t got = read_(next_, buf_.get() + n_, static_cast<std::size_t>(want));
        if (got < 0) return TScanResult::ReadError;
        n_ += static_cast<int>(got);
        next_ += got;
        if (got < want) end_ = next_;  // shorter than its size said
      }
      if (first) {
        pattern_.ChooseAnchors(std::string_view(buf_.get(), std::min<std::size_t>(n_, kSampleBytes)));
        first = false;
      }
      const bool atEnd = next_ >= end_;
      while (Scan(atEnd, hit)) {
        // Counted up to the line once, so that many matches cost one count.
        breaks_ +=
            CountByte(buf_.get() + counted_, static_cast<std::size_t>(lineStart_ - counted_), rules_.Break);
        counted_ = lineStart_;
        hit.Breaks = breaks_;
        hit.LineStart = base_ + lineStart_;
        if (each == nullptr) return TScanResult::Found;
        if (!(*each)(hit, line_)) return TScanResult::Stopped;
      }
      if (atEnd) {
        if (breaks != nullptr)
          *breaks = breaks_ +
                    CountByte(buf_.get() + counted_, static_cast<std::size_t>(n_ - counted_), rules_.Break);
        return TScanResult::NotFound;
      }
      if (poll && !poll(next_ - from_)) return TScanResult::Stopped;
      Carry();
      block = std::min(block * 2, blocks_.Last);
      Grow(block);
    }
  }

 private:
  // Looks at the candidates from q_ on; true on a match (lineStart_ and the
  // hit's match set). Stops early when a line needs bytes not yet read.
  bool Scan(bool atEnd, TScanHit& hit) {
    const char* buf = buf_.get();
    const char brk = rules_.Break;
    const int last = n_ - (pattern_.EveryLine() ? 1 : pattern_.AnchorSpan());
    while (q_ <= last) {
      if (skipLine_) {
        // The rest of a line already looked at.
        const char* b = FindByte(buf + q_, buf + n_, brk);
        if (b == nullptr) {
          q_ = n_;
          return false;
        }
        q_ = static_cast<int>(b - buf) + 1;
        skipLine_ = false;
        continue;
      }
      const int p =
          pattern_.EveryLine() ? q_ : FindCandidate(buf, q_, last, pattern_.First(), pattern_.Second());
      if (p < 0) {
        q_ = last + 1;
        return false;
      }
      const int low = p - reach_;
      const char* b = FindByteBack(buf + std::max(low, 0), buf + p, brk);
      int start = 0;
      if (b != nullptr) {
        start = static_cast<int>(b - buf) + 1;
        if (rules_.LfJoinsBreak && *b == kCR && start < n_ && buf[start] == kLF) ++start;
      } else if (low > 0 || !startsLine_) {
        // Its line starts too far back for the candidate to be shown.
        q_ = p + 1;
        skipLine_ = true;
        continue;
      }
      const int limit = start + pattern_.ShownBytes();
      const char* e = FindByte(buf + start, buf + std::min(limit, n_), brk);
      if (e == nullptr && limit > n_ && !atEnd) {
        q_ = p;  // the line goes on in the next block
        return false;
      }
      const int shownEnd = e != nullptr ? static_cast<int>(e - buf) : std::min(limit, n_);
      const std::string_view shown(buf + start, static_cast<std::size_t>(shownEnd - start));
      if (auto m = pattern_.MatchLine(shown)) {
        lineStart_ = start;
        line_ = shown;
        hit.Match = *m;
        // A scan that goes on starts after this line.
        q_ = p + 1;
        skipLine_ = true;
        return true;
      }
      // Nothing in this line's shown text: go on after its end.
      if (e != nullptr) {
        q_ = std::max(static_cast<int>(e - buf) + 1, p + 1);
      } else {
        q_ = p + 1;
        skipLine_ = true;
      }
    }
    return false;
  }

  // Room for the kept bytes and a block; the buffer grows with the blocks,
  // so that a search that ends soon costs little memory to set up.
  void Grow(int block) {
    const int want = 2 * keep_ + block;
    if (want <= capacity_) return;
    auto bigger = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(want));
    if (n_ > 0) std::memcpy(bigger.get(), buf_.get(), static_cast<std::size_t>(n_));
    buf_ = std::move(bigger);
    capacity_ = want;
  }

  // Drops what no later candidate needs, keeping the last keep_ bytes.
  void Carry() {
    const int drop = std::max(0, std::min(q_, n_) - keep_);
    if (drop == 0) return;
    if (drop > counted_) {
      breaks_ += CountByte(buf_.get() + counted_, static_cast<std::size_t>(drop - counted_), rules_.Break);
      counted_ = drop;
    }
    std::memmove(buf_.get(), buf_.get() + drop, static_cast<std::size_t>(n_ - drop));
    n_ -= drop;
    q_ -= drop;
    counted_ -= drop;
    base_ += drop;
    startsLine_ = false;
  }

  TScanBlocks blocks_;
  TSearchPattern& pattern_;
  const TSearchLines& rules_;
  const TScanRead& read_;
  std::int64_t end_;
  std::int64_t base_;  // file offset of buf_[0]
  std::int64_t next_;  // file offset of the next read
  std::int64_t from_;  // where the scan began
  std::unique_ptr<char[]> buf_;
  int capacity_ = 0;
  int n_ = 0;
  int q_ = 0;
  int reach_ = 0;
  int keep_ = 0;
  bool startsLine_ = true;  // buf_[0] starts a line
  bool skipLine_ = false;
  int counted_ = 0;  // breaks before this position are in breaks_
  std::int64_t breaks_ = 0;
  int lineStart_ = 0;
  std::string_view line_;  // the shown bytes of the matching line, until the next read
};

}  // namespace

TScanResult ScanForText(TSearchPattern& pattern, const TScanRead& read, std::int64_t from, std::int64_t end,
                        const TScanPoll& poll, TScanHit& hit, TScanBlocks blocks) {
  if (!pattern.Possible() || from >= end) return TScanResult::NotFound;
  TScanner scanner(pattern, read, from, end, blocks);
  return scanner.Run(poll, hit);
}

TScanResult ScanForEach(TSearchPattern& pattern, const TScanRead& read, std::int64_t from, std::int64_t end,
                        const TScanPoll& poll, const TScanEach& each, std::int64_t* breaks,
                        TScanBlocks blocks) {
  if (breaks != nullptr) *breaks = 0;
  if (!pattern.Possible() || from >= end) return TScanResult::NotFound;
  TScanner scanner(pattern, read, from, end, blocks);
  TScanHit hit;
  return scanner.Run(poll, hit, &each, breaks);
}
