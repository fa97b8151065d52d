#include "viewer/text_headings.h"

#include <cstring>
#include <memory>
#include <optional>

#include "platform/views/work_poll.h"
#include "viewer/heading_rules.h"
#include "viewer/pager.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

// The lead byte of a no-break space in any of the book encodings: a line
// that starts with one may be empty after all.
bool MayStartNoBreakSpace(unsigned char b) { return b == 0xFF || b == 0xA0 || b == 0x9A || b == 0xC2; }

class THeadingFinder {
 public:
  THeadingFinder(TPager& pager, const TLineForm& form, std::vector<THeading>& out)
      : out_(out), form_(form), bom_(form.Encoding == enc::TEncoding::Utf8 ? pager.ByteOrderMark() : 0) {
    // A heading's text is short; the blanks around it need not be.
    form_.MaxChars = 4 * kHeadingMaxChars;
    const std::size_t perChar = form.Encoding == enc::TEncoding::Utf8 ? 4 : 1;
    rawLimit_ = kHeadingMaxChars * perChar + 64 + bom_;
  }

  std::size_t RawLimit() const { return rawLimit_; }

  // One whole line, without its break.
  void Line(const char* p, std::size_t n) {
    std::size_t lead = 0;
    while (lead < n && (p[lead] == ' ' || p[lead] == '\t')) ++lead;
    if (lead == n) {
      Empty();
      return;
    }
    if (n - lead > rawLimit_) {
      Long();
      return;
    }
    if (!prevEmpty_ && !MayStartNoBreakSpace(static_cast<unsigned char>(p[lead]))) {
      Other();  // not after an empty line, and not empty itself
      return;
    }
    ShapeLine(std::string_view(p, n), form_, shaped_, line_ == 0 ? bom_ : 0);
    const std::string_view text = TrimBlanks(shaped_.Text);
    if (text.empty()) {
      Empty();
      return;
    }
    const bool after = prevEmpty_;
    Other();
    if (!after) return;
    const THeadingLevel level = HeadingLevel(text);
    if (level != kNoHeading) pending_ = THeading{line_ - 1, level, std::string(text)};
  }
  // A line too long to be a heading.
  void Long() { Other(); }
  // The end of the book follows.
  void Finish() { Empty(); }

 private:
  void Empty() {
    if (pending_) out_.push_back(std::move(*pending_));
    pending_.reset();
    prevEmpty_ = true;
    ++line_;
  }
  void Other() {
    pending_.reset();
    prevEmpty_ = false;
    ++line_;
  }

  std::vector<THeading>& out_;
  TLineForm form_;
  std::size_t bom_;
  std::size_t rawLimit_ = 0;
  TShownLine shaped_;
  std::int32_t line_ = 0;
  bool prevEmpty_ = true;  // the book's start counts as an empty line
  std::optional<THeading> pending_;
};

}  // namespace

bool FindTextHeadings(TPager& pager, const TLineForm& form, std::vector<THeading>& out, TWorkPoll* poll) {
  if (pager.TotalLines() <= 0 || pager.IoError() != 0) return pager.IoError() == 0;
  const char brk = pager.UnixText() ? '\n' : '\r';
  const bool lfJoins = !pager.UnixText();
  const std::int64_t size = pager.FileSize();
  THeadingFinder finder(pager, form, out);
  // A block, after the start of a line left unfinished by the one before.
  const std::size_t keep = finder.RawLimit() + 1;
  auto buf = std::make_unique_for_overwrite<char[]>(kBlock + keep);
  std::int64_t offset = 0;
  std::size_t n = 0;
  bool skipLf = false;  // the last block ended with a CR: an LF first belongs to it
  bool inLong = false;  // the line being read is too long for a heading; its bytes are dropped
  for (;;) {
    const std::int64_t got = offset < size ? pager.ReadRaw(offset, buf.get() + n, kBlock) : 0;
    if (got < 0) return false;
    offset += got;
    const std::size_t before = n;
    n += static_cast<std::size_t>(got);
    const bool atEnd = got == 0 || offset >= size;
    std::size_t pos = 0;
    if (skipLf && n > before) {
      if (buf[before] == '\n') pos = before + 1;
      skipLf = false;
    }
    for (;;) {
      const void* hit = pos < n ? std::memchr(buf.get() + pos, brk, n - pos) : nullptr;
      if (hit == nullptr) break;
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(hit) - buf.get());
      if (inLong) {
        finder.Long();
        inLong = false;
      } else {
        finder.Line(buf.get() + pos, end - pos);
      }
      pos = end + 1;
      if (lfJoins) {
        if (pos < n) {
          if (buf[pos] == '\n') ++pos;
        } else {
          skipLf = true;
        }
      }
    }
    if (atEnd) {
      // A last line without its break; a break at the very end opens none.
      if (inLong) {
        finder.Long();
      } else if (pos < n) {
        finder.Line(buf.get() + pos, n - pos);
      }
      finder.Finish();
      return true;
    }
    const std::size_t rest = n - pos;
    if (inLong || rest >= keep) {
      inLong = true;
      n = 0;
    } else {
      std::memmove(buf.get(), buf.get() + pos, rest);
      n = rest;
    }
    if (poll != nullptr && !poll->Continue(offset, size)) return false;
  }
}
