/*
 * Moves bytes between a file and one fixed buffer, used for reading or for writing according to
 * mode_. When reading, used_ is the number of bytes loaded and next_ the position reached; when
 * writing, used_ counts the bytes waiting for FlushBuffer. The last of them go out in Close, so a
 * caller that must know whether they arrived calls it before the destructor does.
 */
#include "platform/stream/buf_stream.h"

#include <cstring>
#include <utility>

TBufStream::TBufStream(std::string_view path, TMode mode) : mode_(mode) {
  sys::DosCode code = mode == stOpenRead ? file_.OpenRead(path) : file_.Create(path);
  if (code != 0) Error(stError);
}

TBufStream::TBufStream(sys::TFile file) : file_(std::move(file)), mode_(stOpenRead) {
  if (!file_.IsOpen()) Error(stError);
}

TBufStream::~TBufStream() { Close(); }

void TBufStream::Close() {
  if (!file_.IsOpen()) return;
  if (mode_ == stCreate && Ok() && !FlushBuffer()) Error(stWriteError);
  if (file_.Close() != 0 && mode_ == stCreate) Error(stWriteError);
}

bool TBufStream::FlushBuffer() {
  if (used_ == 0) return true;
  bool ok = file_.Write(buffer_.data(), used_) == 0;
  used_ = 0;
  return ok;
}

std::size_t TBufStream::DoRead(void* buf, std::size_t n) {
  if (mode_ != stOpenRead || !file_.IsOpen()) return 0;
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    if (next_ == used_) {
      std::int64_t got = file_.Read(buffer_.data(), buffer_.size());
      if (got <= 0) break;
      used_ = static_cast<std::size_t>(got);
      next_ = 0;
    }
    // The smaller of what is loaded and what is still wanted: 3000 bytes from an empty buffer and
    // a long file take 2048, then 952 after a refill.
    std::size_t take = used_ - next_ < n - done ? used_ - next_ : n - done;
    std::memcpy(p + done, buffer_.data() + next_, take);
    next_ += take;
    done += take;
  }
  return done;
}

bool TBufStream::DoWrite(const void* buf, std::size_t n) {
  if (mode_ != stCreate || !file_.IsOpen()) return false;
  const auto* p = static_cast<const char*>(buf);
  while (n > 0) {
    if (used_ == buffer_.size() && !FlushBuffer()) return false;
    std::size_t take = buffer_.size() - used_ < n ? buffer_.size() - used_ : n;
    std::memcpy(buffer_.data() + used_, p, take);
    used_ += take;
    p += take;
    n -= take;
  }
  return true;
}
