#include "viewer/text_headings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/views/work_poll.h"
#include "viewer/heading_rules.h"
#include "viewer/line_breaks.h"
#include "viewer/pager.h"

namespace {

// The most bytes kept of a block for the next: an empty line, a heading and
// the start of the line after it. A longer stretch holds no heading worth
// the cost (an empty line of thousands of blanks).
constexpr std::size_t kKeep = 4096;
// The blanks an empty line before a heading may hold for the heading to be
// seen (a line of blanks is an empty line).
constexpr std::size_t kBlankSlack = 66;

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

// Marks, 64 bytes a word, every place q < steps * 64 where a byte that may
// end a line (the break, or the LF of CR LF) is followed by one that may
// begin an empty line (the break, a blank or a tab): bit q % 64 of word
// q / 64. The bytes up to steps * 64 must be readable. No branch depends on
// the text, so the marking runs at the speed of the loads.
void MarkPairs16(const char* buf, std::size_t steps, char brk, std::uint64_t* words) {
  const TBytes16 b = Splat16(brk), lf = Splat16(kLF), blank = Splat16(' '), tab = Splat16('\t');
  auto lanes = [&](const char* p) {
    const TBytes16 x = Load16(p), y = Load16(p + 1);
    return ((x == b) | (x == lf)) & ((y == b) | (y == blank) | (y == tab));
  };
  for (std::size_t i = 0; i < steps; ++i) {
    const char* at = buf + 64 * i;
    words[i] = Bits16(lanes(at)) | Bits16(lanes(at + 16)) << 16 | Bits16(lanes(at + 32)) << 32 |
               Bits16(lanes(at + 48)) << 48;
  }
}

#if defined(__x86_64__)
typedef char TBytes32 __attribute__((vector_size(32)));  // NOLINT(modernize-use-using)

// The same, 32 bytes at once, on a processor that has AVX2: the compiler
// gives these vectors its instructions in this function only.
__attribute__((target("avx2"))) void MarkPairs32(const char* buf, std::size_t steps, char brk,
                                                 std::uint64_t* words) {
  TBytes32 b, lf, blank, tab;
  for (int i = 0; i < 32; ++i) {
    b[i] = brk;
    lf[i] = kLF;
    blank[i] = ' ';
    tab[i] = '\t';
  }
  for (std::size_t i = 0; i < steps; ++i) {
    std::uint64_t word = 0;
    for (int k = 0; k < 2; ++k) {
      const char* p = buf + 64 * i + 32 * k;
      TBytes32 x, y;
      std::memcpy(&x, p, sizeof x);
      std::memcpy(&y, p + 1, sizeof y);
      const TBytes32 m = ((x == b) | (x == lf)) & ((y == b) | (y == blank) | (y == tab));
      // The top bit of every lane, as the processor gathers them.
      word |= std::uint64_t{static_cast<std::uint32_t>(__builtin_ia32_pmovmskb256(m))} << (32 * k);
    }
    words[i] = word;
  }
}

void MarkPairsFast(const char* buf, std::size_t steps, char brk, std::uint64_t* words) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    MarkPairs32(buf, steps, brk, words);
  } else {
    MarkPairs16(buf, steps, brk, words);
  }
}
#else
void MarkPairsFast(const char* buf, std::size_t steps, char brk, std::uint64_t* words) {
  MarkPairs16(buf, steps, brk, words);
}
#endif

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Looks at a book's bytes block by block. Only the lines after an empty
// line are looked at closely: an empty line shows as a break followed by a
// break or a blank, which is found many bytes a step; the lines between are
// only counted.
class THeadingScan {
 public:
  THeadingScan(TPager& pager, const TLineForm& form, std::vector<THeading>& out, std::size_t block)
      : block_(std::max<std::size_t>(block, 64)),
        pager_(pager),
        out_(out),
        form_(form),
        brk_(pager.UnixText() ? kLF : kCR),
        lfJoins_(!pager.UnixText()),
        bom_(enc::IsUtf8Bytes(form.Encoding) ? pager.ByteOrderMark() : 0) {
    form_.MaxChars = 4 * kHeadingMaxChars;
    const std::size_t perChar = enc::IsUtf8Bytes(form.Encoding) ? 4 : 1;
    // Trailing blanks beside a heading's longest text.
    rawLimit_ = kHeadingMaxChars * perChar + 64 + bom_;
  }

  bool Run(TWorkPoll* poll) {
    TPager& pager = pager_;
    const std::int64_t size = pager.FileSize();
    buf_ = std::make_unique_for_overwrite<char[]>(block_ + kKeep + 16);
    std::int64_t offset = 0;
    for (;;) {
      const std::int64_t got = offset < size ? pager.ReadRaw(offset, buf_.get() + n_, block_) : 0;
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
  // Marks every pair of the buffer (MarkPairsFast), the last bytes one by one.
  void MarkPairs() {
    const std::size_t pairs = n_ > 0 ? n_ - 1 : 0;                 // the pair at q reads buf[q + 1]
    const std::size_t steps = pairs >= 65 ? (pairs - 1) / 64 : 0;  // a step reads 65 bytes
    bits_.assign((pairs + 63) / 64 + 1, 0);
    MarkPairsFast(buf_.get(), steps, brk_, bits_.data());
    for (std::size_t q = 64 * steps; q < pairs; ++q)
      if (Exact(buf_[q], buf_[q + 1])) bits_[q / 64] |= std::uint64_t{1} << (q % 64);
  }

  // The first position q from `from` on where buf[q] may end a line and
  // buf[q + 1] may begin an empty one; n_ - 1 or more when none.
  std::size_t NextCandidate(std::size_t from) const {
    if (n_ < 2 || from >= n_ - 1) return n_ > 0 ? n_ - 1 : 0;
    std::size_t w = from / 64;
    std::uint64_t word = bits_[w] & (~std::uint64_t{0} << (from % 64));
    const std::size_t words = (n_ - 1 + 63) / 64;
    while (word == 0) {
      if (++w >= words) return n_ - 1;
      word = bits_[w];
    }
    return 64 * w + static_cast<std::size_t>(__builtin_ctzll(word));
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
    MarkPairs();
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
    std::size_t q = NextCandidate(pos_);
    for (;; q = NextCandidate(q)) {
      if (q + 1 >= n_) break;
      // A place is looked at closely only when a heading may stand next to
      // it: after an empty line just before, or before another place just
      // after. Most empty lines of a book have neither.
      if (prevEnd_ == kNone || q + 1 - prevEnd_ > rawLimit_ + 2) {
        prevEnd_ = kNone;
        const std::size_t next = NextCandidate(q + 1);
        const bool near = next + 1 < n_ ? next - q <= rawLimit_ + kBlankSlack
                                        : !atEnd_ || n_ - q <= rawLimit_ + kBlankSlack;
        if (!near) {
          q = next;
          if (q + 1 >= n_) break;
          continue;
        }
      }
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
    if (from >= base_)
      lines += CountBreaks(buf_.get() + (from - base_), static_cast<std::size_t>(at - from), brk_);
    known_ = {static_cast<std::int32_t>(lines), at};
    return known_.line;
  }

  // Drops what the next block does not need. The last three bytes stay, so that a break at the end of this
  // block and an empty line at the start of the next are seen together; so do the line after the last empty
  // line (a heading, perhaps) and an empty line that waits for its end.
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

    if (prevEnd_ != kNone) prevEnd_ -= from;
  }

  std::size_t block_;
  TPager& pager_;
  std::vector<THeading>& out_;
  TLineForm form_;
  char brk_;
  bool lfJoins_;
  std::size_t bom_;
  std::vector<std::uint64_t> bits_;  // bit q: the pair at q, for the buffer as it is
  std::size_t rawLimit_ = 0;
  std::unique_ptr<char[]> buf_;
  std::size_t n_ = 0;
  std::size_t pos_ = 0;                  // the search for an empty line goes on here
  std::int64_t base_ = 0;                // the file offset of buf_[0]
  TLineIndex::TCheckpoint known_{0, 0};  // a line start known, the last counted to
  std::size_t prevEnd_ = kNone;          // where the line after the last empty line starts
  std::size_t wait_ = kNone;             // a candidate whose line goes on in the next block
  bool first_ = true;
  bool atEnd_ = false;
  TShownLine shaped_;
};

}  // namespace

bool FindTextHeadings(TPager& pager, const TLineForm& form, std::vector<THeading>& out, TWorkPoll* poll,
                      std::size_t block) {
  if (pager.TotalLines() <= 0 || pager.IoError() != 0) return pager.IoError() == 0;
  THeadingScan scan(pager, form, out, block);
  return scan.Run(poll);
}
