// Byte sources for pager tests: a book in memory, a huge generated book that
// needs no disk, and failures on demand. Each counts the bytes read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "viewer/pager_source.h"

// Derived classes supply only Length and Copy. Position, failures and counting are kept here, and
// Read cuts each request to Length before it calls Copy.
class TTestSource : public TBookSource {
 public:
  // Reads of file offsets at or past failFrom fail with failCode.
  std::int64_t failFrom = INT64_MAX;
  sys::DosCode failCode = 30;
  std::int64_t* bytesRead = nullptr;  // shared counter, may be null

  std::int64_t Size() override { return Length(); }
  // Any offset is accepted. One past the end shows up only in Read, which then returns 0.
  sys::DosCode Seek(std::int64_t offset) override {
    pos_ = offset;
    return 0;
  }
  std::int64_t Read(void* buf, std::size_t n) override {
    // The requested size counts, not the bytes left. With failFrom 100 and the position at 90, a
    // read of 10 succeeds and one of 11 fails whole, moving neither the position nor the counter.
    if (pos_ + static_cast<std::int64_t>(n) > failFrom && n > 0) {
      lastError_ = failCode;
      return -1;
    }
    // A read across the end comes back short: 5 bytes asked at offset 8 of 10 give 2.
    const std::int64_t got = std::max<std::int64_t>(0, std::min<std::int64_t>(n, Length() - pos_));
    Copy(static_cast<char*>(buf), pos_, got);
    pos_ += got;
    if (bytesRead != nullptr) *bytesRead += got;
    return got;
  }
  // A later successful read does not reset the code, so it has meaning only right after a Read
  // that returned -1.
  sys::DosCode LastError() const override { return lastError_; }

 protected:
  virtual std::int64_t Length() const = 0;
  virtual void Copy(char* to, std::int64_t offset, std::int64_t n) const = 0;

 private:
  std::int64_t pos_ = 0;
  sys::DosCode lastError_ = 0;
};

class TMemorySource : public TTestSource {
 public:
  explicit TMemorySource(std::string data) : data_(std::move(data)) {}

 protected:
  std::int64_t Length() const override { return static_cast<std::int64_t>(data_.size()); }
  void Copy(char* to, std::int64_t offset, std::int64_t n) const override {
    std::memcpy(to, data_.data() + offset, static_cast<std::size_t>(n));
  }

 private:
  std::string data_;
};

// `block` repeated `times` times, then `tail`.
class TRepeatSource : public TTestSource {
 public:
  TRepeatSource(std::string block, std::int64_t times, std::string tail)
      : block_(std::move(block)), times_(times), tail_(std::move(tail)) {}

 protected:
  std::int64_t Length() const override {
    return static_cast<std::int64_t>(block_.size()) * times_ + static_cast<std::int64_t>(tail_.size());
  }
  void Copy(char* to, std::int64_t offset, std::int64_t n) const override {
    const auto b = static_cast<std::int64_t>(block_.size());
    const std::int64_t body = b * times_;
    // Each pass copies up to the end of one block, or the rest from the tail. With a block of 3
    // bytes twice and a tail of 2, 4 bytes from offset 4 are 2 from the second block, then 2 from
    // the tail.
    while (n > 0) {
      std::int64_t chunk;
      if (offset < body) {
        const std::int64_t in = offset % b;
        chunk = std::min(n, b - in);
        std::memcpy(to, block_.data() + in, static_cast<std::size_t>(chunk));
      } else {
        // Read has already cut n to the length, so what remains fits in the tail.
        chunk = n;
        std::memcpy(to, tail_.data() + (offset - body), static_cast<std::size_t>(chunk));
      }
      to += chunk;
      offset += chunk;
      n -= chunk;
    }
  }

 private:
  std::string block_;
  std::int64_t times_;
  std::string tail_;
};
