// A buffered stream over a file: reading opens it read-only, writing creates
// it anew (an existing file is truncated).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/stream/stream.h"
#include "platform/sys/file.h"

class TBufStream : public TStream {
 public:
  enum TMode { stOpenRead, stCreate };
  static constexpr std::size_t kBufferSize = 2048;

  // A file that cannot be opened or created leaves the stream in stError.
  TBufStream(std::string_view path, TMode mode);
  // Reads a file opened already; one that is not open leaves stError.
  explicit TBufStream(sys::TFile file);
  ~TBufStream() override;

  // Writes what is buffered and closes the file; the stream's state tells
  // whether everything reached the file.
  void Close();
  // Size of the open file in bytes, or -1.
  std::int64_t FileSize() const { return file_.Size(); }

 protected:
  std::size_t DoRead(void* buf, std::size_t n) override;
  bool DoWrite(const void* buf, std::size_t n) override;

 private:
  bool FlushBuffer();

  sys::TFile file_;
  TMode mode_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;  // bytes held in the buffer
  std::size_t next_ = 0;  // next byte to read from it
};
