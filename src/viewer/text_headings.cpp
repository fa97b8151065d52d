#include "viewer/text_headings.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

// Sixteen bytes compared at once, as the counting pass compares them. The
// lanes of a mask are in memory order (both x86-64 and arm64 are little
// endian).
typedef signed char TBytes16 __attribute__((vector_size(16)));  // NOLINT(modernize-use-using)
typedef TBytes16 TMask16;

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

bool Any(TMask16 v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The first lane set in a mask that has one.
std::size_t FirstLane(TMask16 v) {
  std::uint64_t half[2];
  std::memcpy(half, &v, sizeof half);
  if (half[0] != 0) return static_cast<std::size_t>(__builtin_ctzll(half[0]) / 8);
  return 8 + static_cast<std::size_t>(__builtin_ctzll(half[1]) / 8);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Looks at a book's bytes block by block. Only the lines after an empty
// line are looked at closely: an empty line shows as a break followed by a
// break or a blank, which is found many bytes a step; the lines between are
// only counted.
class THeadingScan {
 public:
  THeadingScan(TPager& pager, const TLineForm& form, std::vector<THeading>& out)
      : out_(out),
        form_(form),
        brk_(pager.UnixText() ? kLF : kCR),
        lfJoins_(!pager.UnixText()),
        bom_(form.Encoding == enc::TEncoding::Utf8 ? pager.ByteOrderMark() : 0),
        topLanes_(Splat(static_cast<char>(0x80))),
        crTopLanes_(Splat(static_cast<char>(kCR ^ 0x80))),
        blankTopLanes_(Splat(static_cast<char>(' ' ^ 0x80))),
        lfLanes_(Splat(kLF)) {
    form_.MaxChars = 4 * kHeadingMaxChars;
    const std::size_t perChar = form.Encoding == enc::TEncoding::Utf8 ? 4 : 1;
    // Trailing blanks beside a heading's longest text.
    rawLimit_ = kHeadingMaxChars * perChar + 64 + bom_;
  }

  bool Run(TPager& pager, TWorkPoll* poll) {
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
  // buf[q + 1] may begin an empty one; n_ - 1 or more when none.
  std::size_t NextCandidate(std::size_t from) const {
    const char* buf = buf_.get();
    if (n_ < 2) return n_;
    const std::size_t last = n_ - 1;  // buf[q + 1] must be read
    // A superset, cheap to test: a byte up to CR, then one up to a blank
    // but LF (so not every CR LF). Bytes are compared as unsigned by
    // flipping their top bit. The exact test follows where it lets through.
    const TBytes16 top = topLanes_, x13 = crTopLanes_, y32 = blankTopLanes_, lf = lfLanes_;
    auto lanes = [&](const char* p) {
      const TBytes16 x = Load16(p), y = Load16(p + 1);
      return ((x ^ top) <= x13) & ((y ^ top) <= y32) & (y != lf);
    };
    std::size_t q = from;
    // Sixty-four bytes a step, one test of them all: most steps hold no
    // empty line. In a step that holds one, its lane is the place.
    while (q + 64 <= last) {
      const char* at = buf + q;
      const TMask16 m[4] = {lanes(at), lanes(at + 16), lanes(at + 32), lanes(at + 48)};
      if (Any(m[0] | m[1] | m[2] | m[3])) {
        for (int k = 0; k < 4; ++k) {
          for (TMask16 v = m[k]; Any(v);) {
            const std::size_t lane = FirstLane(v);
            const std::size_t c = q + 16 * static_cast<std::size_t>(k) + lane;
            if (Exact(buf[c], buf[c + 1])) return c;
            v[lane] = 0;
          }
        }
      }
      q += 64;
    }
    for (; q < last; ++q)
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
    const std::int32_t line = LineAt(h);
    ShapeLine(std::string_view(buf_.get() + h, he - h), form_, shaped_, line == 0 ? bom_ : 0);
    const std::string_view text = TrimBlanks(shaped_.Text);
    const THeadingLevel level = HeadingLevel(text);
    if (level != kNoHeading) out_.push_back(THeading{line, level, std::string(text)});
  }

  // The book line that starts at p, counting the breaks not counted yet.
  std::int32_t LineAt(std::size_t p) {
    if (p > counted_) {
      breaks_ += CountBreaks(buf_.get() + counted_, p - counted_, brk_);
      counted_ = p;
    }
    return static_cast<std::int32_t>(breaks_);
  }

  // Drops what the next block does not need, counting its breaks first.
  // The last three bytes stay, so that a break at the end of this block and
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
    LineAt(from);
    std::memmove(buf_.get(), buf_.get() + from, n_ - from);
    n_ -= from;
    counted_ -= from;
    if (prevEnd_ != kNone) prevEnd_ -= from;
  }

  std::vector<THeading>& out_;
  TLineForm form_;
  char brk_;
  bool lfJoins_;
  std::size_t bom_;
  TBytes16 topLanes_, crTopLanes_, blankTopLanes_, lfLanes_;
  std::size_t rawLimit_ = 0;
  std::unique_ptr<char[]> buf_;
  std::size_t n_ = 0;
  std::size_t pos_ = 0;      // the search for an empty line goes on here
  std::size_t counted_ = 0;  // the breaks before it are in breaks_
  std::int64_t breaks_ = 0;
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
  return scan.Run(pager, poll);
}
