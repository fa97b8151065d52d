// Where the pager's bytes come from: a book file on disk in the program, a
// generated or failing source in tests (huge books, read errors).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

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
