#include "viewer/line_pieces.h"

#include <algorithm>

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

void TPieceCutter::Feed(const char* p, std::int64_t at, std::size_t n, std::vector<std::int64_t>& starts) {
  const std::int64_t end = at + static_cast<std::int64_t>(n);
  std::int64_t pos = at;
  for (;;) {
    const std::int64_t limit = pieceStart_ + limit_;
    const std::int64_t lo = std::max(pos, pieceStart_);
    if (end <= limit) {
      // All of it fits the piece: note its last blank for a later cut.
      for (std::int64_t q = end - 1; q >= lo; --q)
        if (Blank(p[q - at])) {
          lastBlankEnd_ = q + 1;
          break;
        }
      return;
    }
    // The byte at the limit is the line's: the piece must end.
    std::int64_t cut = -1;
    for (std::int64_t q = limit - 1; q >= lo; --q)
      if (Blank(p[q - at])) {
        cut = q + 1;
        break;
      }
    if (cut < 0 && lastBlankEnd_ > pieceStart_) cut = lastBlankEnd_;
    if (cut < 0) {
      cut = limit;
      for (int k = 0; k < 3 && cut - 1 > pieceStart_ && cut - at >= 0 && Continuation(p[cut - at]); ++k)
        --cut;
    }
    starts.push_back(cut);
    pieceStart_ = cut;
    lastBlankEnd_ = -1;
    pos = std::max(pos, cut);
  }
}
