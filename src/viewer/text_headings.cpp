#include "viewer/text_headings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/views/work_poll.h"
#include "viewer/heading_rules.h"
#include "viewer/line_breaks.h"
#include "viewer/pager.h"

namespace {

// Reads of the size the counting pass makes, so that the block stays in the
// cache while it is looked at.
constexpr std::size_t kBlock = 64 * 1024;
// The most bytes kept of a block for the next: an empty line, a heading and
// the start of the line after it. A longer stretch holds no heading worth
// the cost (an empty line of thousands of blanks).
constexpr std::size_t kKeep = 4096;

// A step of the scan: 64 bytes, one bit for each place where a byte that
// may end a line (the break, or the LF of CR LF) is followed by one that may
// begin an empty line (the break, a blank or a tab).
struct TStep {
  std::size_t At;      // the step's first byte
  std::uint64_t Bits;  // bit i: the pair at At + i
};

// Sixteen bytes compared at once, as the counting pass compares them.
typedef signed char TBytes16 __attribute__((vector_size(16)));  // NOLINT(modernize-use-using)

TBytes16 Load16(const char* p) {
  TBytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

TBytes16 Splat16(char c) {
  TBytes16 v;
  for (int i = 0; i < 16; ++i) v[i] = static_cast<signed char>(c);
  return v;
}

// The lanes of a mask (0 or -1 each) as 16 bits, lane 0 lowest (the lanes
// are in memory order: x86-64 and arm64 are little endian).
std::uint64_t Bits16(TBytes16 m) {
  std::uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  constexpr std::uint64_t kTops = 0x8080808080808080ULL;
  constexpr std::uint64_t kGather = 0x0002040810204081ULL;
  // Each lane's top bit, gathered into the top byte.
  const std::uint64_t lo = ((half[0] & kTops) * kGather) >> 56;
  const std::uint64_t hi = ((half[1] & kTops) * kGather) >> 56;
  return lo | (hi << 8);
}

// The first step from `from` with a pair, or {the first step that would
// read past `last`, 0}; a pair may start at last - 1 at most.
TStep FindStep16(const char* buf, std::size_t from, std::size_t last, char brk) {
  const TBytes16 b = Splat16(brk), lf = Splat16(kLF), blank = Splat16(' '), tab = Splat16('\t');
  auto lanes = [&](const char* p) {
    const TBytes16 x = Load16(p), y = Load16(p + 1);
    return ((x == b) | (x == lf)) & ((y == b) | (y == blank) | (y == tab));
  };
  std::size_t q = from;
  for (; q + 64 <= last; q += 64) {
    const char* at = buf + q;
    const TBytes16 m0 = lanes(at), m1 = lanes(at + 16), m2 = lanes(at + 32), m3 = lanes(at + 48);
    std::uint64_t any[2];
    const TBytes16 all = m0 | m1 | m2 | m3;
    std::memcpy(any, &all, sizeof any);
    if ((any[0] | any[1]) == 0) continue;
    return {q, Bits16(m0) | Bits16(m1) << 16 | Bits16(m2) << 32 | Bits16(m3) << 48};
  }
  return {q, 0};
}

#if defined(__x86_64__)
// The same, 32 bytes at once, on a processor that has AVX2: twice the bytes
// an instruction, which the counting pass's speed asks for.
__attribute__((target("avx2"))) TStep FindStep32(const char* buf, std::size_t from, std::size_t last,
                                                 char brk) {
  const __m256i b = _mm256_set1_epi8(brk), lf = _mm256_set1_epi8(kLF), blank = _mm256_set1_epi8(' '),
                tab = _mm256_set1_epi8('\t');
  std::size_t q = from;
  for (; q + 64 <= last; q += 64) {
    __m256i m[2];
    for (int k = 0; k < 2; ++k) {
      const char* p = buf + q + 32 * k;
      __m256i x, y;
      std::memcpy(&x, p, sizeof x);
      std::memcpy(&y, p + 1, sizeof y);
      const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(x, b), _mm256_cmpeq_epi8(x, lf));
      const __m256i starts = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(y, b), _mm256_cmpeq_epi8(y, blank)),
                                             _mm256_cmpeq_epi8(y, tab));
      m[k] = _mm256_and_si256(ends, starts);
    }
    const __m256i all = _mm256_or_si256(m[0], m[1]);
    if (_mm256_testz_si256(all, all) != 0) continue;
    const auto lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(m[0]));
    const auto hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(m[1]));
    return {q, std::uint64_t{lo} | std::uint64_t{hi} << 32};
  }
  return {q, 0};
}

TStep FindStep(const char* buf, std::size_t from, std::size_t last, char brk) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? FindStep32(buf, from, last, brk) : FindStep16(buf, from, last, brk);
}
#else
TStep FindStep(const char* buf, std::size_t from, std::size_t last, char brk) {
  return FindStep16(buf, from, last, brk);
}
#endif

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Looks at a book's bytes block by block. Only the lines after an empty
// line are looked at closely: an empty line shows as a break followed by a
// break or a blank, which is found many bytes a step; the lines between are
// only counted.
class THeadingScan {
 public:
  THeadingScan(TPager& pager, const TLineForm& form, std::vector<THeading>& out)
      : pager_(pager),
        out_(out),
        form_(form),
        brk_(pager.UnixText() ? kLF : kCR),
        lfJoins_(!pager.UnixText()),
        bom_(form.Encoding == enc::TEncoding::Utf8 ? pager.ByteOrderMark() : 0) {
    form_.MaxChars = 4 * kHeadingMaxChars;
    const std::size_t perChar = form.Encoding == enc::TEncoding::Utf8 ? 4 : 1;
    // Trailing blanks beside a heading's longest text.
    rawLimit_ = kHeadingMaxChars * perChar + 64 + bom_;
  }

  bool Run(TWorkPoll* poll) {
    TPager& pager = pager_;
    const std::int64_t size = pager.FileSize();
    buf_ = std::make_unique_for_overwrite<char[]>(kBlock + kKeep + 16);
    std::int64_t offset = 0;
    for (;;) {
      const std::int64_t got = offset < size ? pager.ReadRaw(offset, buf_.get() + n_, kBlock) : 0;
      if (got < 0) return false;
      offset += got;
      n_ += static_cast<std::size_t>(got);
      atEnd_ = got == 0 || offset >= size;
      Scan();
      if (atEnd_) return true;
      Carry();
      if (poll != nullptr && !poll->Continue(offset, size)) return false;
    }
  }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;
  // The first position q from `from` on where buf[q] may end a line and
  // buf[q + 1] may begin an empty one; n_ - 1 or more when none. The step
  // found last is kept: its other places come next.
  std::size_t NextCandidate(std::size_t from) {
    const char* buf = buf_.get();
    if (n_ < 2) return n_;
    const std::size_t last = n_ - 1;  // buf[q + 1] must be read
    for (;;) {
      if (step_.Bits != 0 && from >= step_.At && from < step_.At + 64) {
        const std::uint64_t rest = step_.Bits & (~std::uint64_t{0} << (from - step_.At));
        if (rest != 0) return step_.At + static_cast<std::size_t>(__builtin_ctzll(rest));
        from = step_.At + 64;
      }
      step_ = FindStep(buf, from, last, brk_);
      if (step_.Bits == 0) break;
      from = step_.At;
    }
    for (std::size_t q = step_.At; q < last; ++q)
      if (Exact(buf[q], buf[q + 1])) return q;
    return last;
  }

  // x may end a line and y begin an empty one.
  bool Exact(char x, char y) const { return (x == brk_ || x == kLF) && (y == brk_ || IsBlank(y)); }

  // Whether a line starts at p (p >= 1; p >= 2 but at the book's start):
  // the bytes before it end a line.
  bool StartsLine(std::size_t p) const {
    const char* buf = buf_.get();
    if (buf[p - 1] == brk_) return !(lfJoins_ && buf[p] == kLF);
    return lfJoins_ && p >= 2 && buf[p - 1] == kLF && buf[p - 2] == kCR;
  }

  // The start of the line after the break at e; n_ while that is not known.
  std::size_t After(std::size_t e) const {
    std::size_t p = e + 1;
    if (lfJoins_ && p < n_ && buf_[p] == kLF) ++p;
    if (lfJoins_ && p == n_ && !atEnd_) return n_;  // its LF may come next
    return p;
  }

  std::size_t SkipBlanks(std::size_t p) const {
    while (p < n_ && IsBlank(buf_[p])) ++p;
    return p;
  }

  void Scan() {
    if (first_) {
      first_ = false;
      // The book's start counts as an empty line before line 0, and line 0
      // may be an empty line itself.
      prevEnd_ = 0;
      const std::size_t e = SkipBlanks(0);
      if (e < n_ && buf_[e] == brk_) {
        const std::size_t next = After(e);
        if (next < n_) prevEnd_ = next;
      }
    }
    std::size_t q = pos_;
    for (;;) {
      q = NextCandidate(q);
      if (q + 1 >= n_) break;
      const std::size_t s = q + 1;
      if (!StartsLine(s)) {
        ++q;
        continue;
      }
      const std::size_t e = SkipBlanks(s);
      if (e == n_) {
        if (!atEnd_) {
          wait_ = q;  // an empty line, perhaps: the next block tells
          return;
        }
        // Blanks end the book: an empty last line.
        if (prevEnd_ != kNone) TakeBetween(prevEnd_, s);
        prevEnd_ = kNone;
        break;
      }
      if (buf_[e] != brk_) {
        q = e;  // the line goes on: not empty
        continue;
      }
      const std::size_t next = After(e);
      if (next == n_ && !atEnd_) {
        wait_ = q;
        return;
      }
      // An empty line from s: the line between it and the empty line
      // before is a heading when it is only one.
      if (prevEnd_ != kNone) TakeBetween(prevEnd_, s);
      prevEnd_ = next;
      q = e;
    }
    if (atEnd_ && prevEnd_ != kNone && prevEnd_ < n_) TakeBetween(prevEnd_, n_);
  }

  // The bytes [from, to) between two empty lines (to: the start of the
  // second, or the book's end): taken when they are one line short enough.
  void TakeBetween(std::size_t from, std::size_t to) {
    if (to <= from || to - from > rawLimit_ + 2) return;
    const char* b = FindByte(buf_.get() + from, buf_.get() + to, brk_);
    if (b == nullptr) {
      if (to == n_ && atEnd_) Consider(from, to);  // the last line, without its break
      return;
    }
    const auto he = static_cast<std::size_t>(b - buf_.get());
    if (After(he) == to) Consider(from, he);
  }

  void Consider(std::size_t h, std::size_t he) {
    const bool first = base_ + static_cast<std::int64_t>(h) == 0;
    ShapeLine(std::string_view(buf_.get() + h, he - h), form_, shaped_, first ? bom_ : 0);
    const std::string_view text = TrimBlanks(shaped_.Text);
    const THeadingLevel level = HeadingLevel(text);
    // Only a heading is worth counting the lines to.
    if (level != kNoHeading) out_.push_back(THeading{LineAt(h), level, std::string(text)});
  }

  // The book line that starts at buffer position p. Headings are few: the
  // breaks are counted from the last line known, or from the counting
  // pass's nearest line start when that is nearer, not over the whole book.
  std::int32_t LineAt(std::size_t p) {
    const std::int64_t at = base_ + static_cast<std::int64_t>(p);
    const TLineIndex::TCheckpoint near = pager_.LineStartAtOrBefore(at);
    if (near.offset > known_.offset) known_ = near;
    std::int64_t lines = known_.line;
    std::int64_t from = known_.offset;
    // Bytes before the buffer are read again.
    char again[4096];
    while (from < base_) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(sizeof again, base_ - from));
      const std::int64_t got = pager_.ReadRaw(from, again, n);
      if (got <= 0) break;
      lines += CountBreaks(again, static_cast<std::size_t>(got), brk_);
      from += got;
    }
    if (from >= base_) lines += CountBreaks(buf_.get() + (from - base_), static_cast<std::size_t>(at - from), brk_);
    known_ = {static_cast<std::int32_t>(lines), at};
    return known_.line;
  }

  // Drops what the next block does not need. The last three bytes stay, so that a break at the end of this block and
  // an empty line at the start of the next are seen together; so do the
  // line after the last empty line (a heading, perhaps) and an empty line
  // that waits for its end.
  void Carry() {
    std::size_t from = n_ >= 3 ? n_ - 3 : 0;
    if (wait_ != kNone && n_ - wait_ <= kKeep) from = std::min(from, wait_ > 0 ? wait_ - 1 : 0);
    if (prevEnd_ != kNone) {
      if (n_ - prevEnd_ <= rawLimit_ + 2) {
        from = std::min(from, prevEnd_);
      } else {
        prevEnd_ = kNone;  // too far back for a heading to follow it
      }
    }
    pos_ = (wait_ != kNone && n_ - wait_ <= kKeep ? wait_ : n_ >= 3 ? n_ - 2 : n_) - from;
    wait_ = kNone;
    std::memmove(buf_.get(), buf_.get() + from, n_ - from);
    n_ -= from;
    base_ += static_cast<std::int64_t>(from);
    step_ = {0, 0};
    if (prevEnd_ != kNone) prevEnd_ -= from;
  }

  TPager& pager_;
  std::vector<THeading>& out_;
  TLineForm form_;
  char brk_;
  bool lfJoins_;
  std::size_t bom_;
  TStep step_{0, 0};  // the step NextCandidate found last, in this buffer
  std::size_t rawLimit_ = 0;
  std::unique_ptr<char[]> buf_;
  std::size_t n_ = 0;
  std::size_t pos_ = 0;      // the search for an empty line goes on here
  std::int64_t base_ = 0;  // the file offset of buf_[0]
  TLineIndex::TCheckpoint known_{0, 0};  // a line start known, the last counted to
  std::size_t prevEnd_ = kNone;  // where the line after the last empty line starts
  std::size_t wait_ = kNone;     // a candidate whose line goes on in the next block
  bool first_ = true;
  bool atEnd_ = false;
  TShownLine shaped_;
};

}  // namespace

bool FindTextHeadings(TPager& pager, const TLineForm& form, std::vector<THeading>& out, TWorkPoll* poll) {
  if (pager.TotalLines() <= 0 || pager.IoError() != 0) return pager.IoError() == 0;
  THeadingScan scan(pager, form, out);
  return scan.Run(poll);
}
