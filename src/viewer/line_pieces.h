// Lines too long to be shown whole continue as further lines ("pieces"), so
// that no text of any file is out of reach. A piece ends after the last
// blank that fits in kPieceBytes bytes; a run without a blank is cut at the
// limit, moved back so as not to split a UTF-8 character. The cutter is
// fed a line's bytes as the counting pass reads them and notes where each
// new piece starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The longest line kept whole: 32,000 characters of four bytes, the most a
// character takes in UTF-8 or UTF-16, so at least 32,000 characters in every
// encoding.
inline constexpr int kPieceBytes = 128000;

class TPieceCutter {
 public:
  explicit TPieceCutter(int limit = kPieceBytes) : limit_(limit) {}

  // A line starts at file offset `start`.
  void StartLine(std::int64_t start) {
    pieceStart_ = start;
    lastBlankEnd_ = -1;
  }
  // Bytes p[0..n) of the open line, at file offset `at`, none of them a
  // break; the file offset of every new piece start is added to `starts`.
  void Feed(const char* p, std::int64_t at, std::size_t n, std::vector<std::int64_t>& starts);
  std::int64_t PieceStart() const { return pieceStart_; }

 private:
  int limit_;
  std::int64_t pieceStart_ = 0;
  std::int64_t lastBlankEnd_ = -1;  // just after the current piece's last blank seen; -1 none
};
