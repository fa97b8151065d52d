/*
 * Merges the break bytes into the inner source's bytes during reading, without building the longer
 * stream. Seek only notes a stream offset; Read takes the breaks before it off to get the file
 * offset, and moves the inner source when it stands elsewhere. A failing inner seek therefore
 * shows up in Read, not in Seek.
 */
#include "viewer/piece_source.h"

#include <algorithm>
#include <utility>

TPieceSource::TPieceSource(std::unique_ptr<TBookSource> inner, std::vector<std::int64_t> starts,
                           char breakByte)
    : inner_(std::move(inner)), starts_(std::move(starts)), break_(breakByte) {}

std::int64_t TPieceSource::Size() {
  if (size_ < 0) {
    const std::int64_t inner = inner_->Size();
    if (inner < 0) return -1;
    size_ = inner + static_cast<std::int64_t>(starts_.size());
  }
  return size_;
}

sys::DosCode TPieceSource::Seek(std::int64_t offset) {
  pos_ = std::max<std::int64_t>(offset, 0);
  return 0;
}

// The break before piece start j is at offset starts_[j] + j of the stream.
std::int64_t TPieceSource::Read(void* buf, std::size_t n) {
  char* out = static_cast<char*>(buf);
  std::size_t done = 0;
  // j counts the breaks before pos_. The index comes from the element's address, so s must stay a
  // reference. With starts 5 and 9 the breaks are at 5 and 10, and pos_ 6 gives j = 1, file byte
  // 5.
  std::size_t j = static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), pos_,
                                                            [this](const std::int64_t& s, std::int64_t v) {
                                                              return s + (&s - starts_.data()) < v;
                                                            }) -
                                           starts_.begin());
  while (done < n) {
    const std::int64_t next = j < starts_.size() ? starts_[j] + static_cast<std::int64_t>(j) : INT64_MAX;
    if (pos_ == next) {
      out[done++] = break_;
      ++pos_;
      ++j;
      continue;
    }
    const std::int64_t real = pos_ - static_cast<std::int64_t>(j);
    if (innerPos_ != real) {
      if (inner_->Seek(real) != 0) return -1;
      innerPos_ = real;
    }
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n - done), next - pos_));
    const std::int64_t got = inner_->Read(out + done, want);
    if (got < 0) {
      // The inner position is unknown after a failure; -1 equals no file offset, so the next read
      // seeks first.
      innerPos_ = -1;
      return -1;
    }
    innerPos_ += got;
    pos_ += got;
    done += static_cast<std::size_t>(got);
    if (got < static_cast<std::int64_t>(want)) break;  // the end
  }
  return static_cast<std::int64_t>(done);
}
