// Where the pager's bytes come from: a book file on disk, the text made from
// a structured book, a generated or failing source in tests (huge books,
// read errors).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sys/file.h"

class TBookSource {
 public:
  virtual ~TBookSource() = default;
  // Size in bytes, or -1 when it cannot be told.
  virtual std::int64_t Size() = 0;
  virtual sys::DosCode Seek(std::int64_t offset) = 0;
  // Up to n bytes; fewer only at the end; -1 on error.
  virtual std::int64_t Read(void* buf, std::size_t n) = 0;
  // Code of the last failed operation.
  virtual sys::DosCode LastError() const = 0;
};

// A book file opened read-only.
class TFileSource : public TBookSource {
 public:
  // 0 or the DOS code of the open.
  sys::DosCode Open(std::string_view path) { return file_.OpenRead(path); }
  std::int64_t Size() override { return file_.Size(); }
  sys::DosCode Seek(std::int64_t offset) override { return file_.Seek(offset); }
  std::int64_t Read(void* buf, std::size_t n) override { return file_.Read(buf, n); }
  sys::DosCode LastError() const override { return file_.LastError(); }

 private:
  sys::TFile file_;
};

// A book's bytes held in memory: the text made from a structured book.
class TTextSource : public TBookSource {
 public:
  explicit TTextSource(std::string text) : text_(std::move(text)) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(text_.size()); }
  sys::DosCode Seek(std::int64_t offset) override {
    // Past the end is where DOS would seek too; a read there gives nothing.
    if (offset < 0) return error_ = kSeekError;
    pos_ = offset;
    return 0;
  }
  std::int64_t Read(void* buf, std::size_t n) override {
    const auto size = static_cast<std::int64_t>(text_.size());
    if (pos_ >= size) return 0;
    const std::size_t got = std::min(n, static_cast<std::size_t>(size - pos_));
    std::memcpy(buf, text_.data() + pos_, got);
    pos_ += static_cast<std::int64_t>(got);
    return static_cast<std::int64_t>(got);
  }
  sys::DosCode LastError() const override { return error_; }

 private:
  static constexpr sys::DosCode kSeekError = 25;  // DOS "seek error"
  std::string text_;
  std::int64_t pos_ = 0;
  sys::DosCode error_ = 0;
};
