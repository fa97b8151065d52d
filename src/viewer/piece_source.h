// A book as the pager reads it when some of its lines continue as pieces:
// the file's bytes with a break byte put before every piece start, so that
// the window, the search and every reader of lines see the pieces as lines.
// Offsets are those of this longer stream.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "viewer/pager_source.h"

class TPieceSource : public TBookSource {
 public:
  // `starts`: the file offsets where pieces start, rising.
  TPieceSource(std::unique_ptr<TBookSource> inner, std::vector<std::int64_t> starts, char breakByte);

  std::int64_t Size() override;
  sys::DosCode Seek(std::int64_t offset) override;
  std::int64_t Read(void* buf, std::size_t n) override;
  sys::DosCode LastError() const override { return inner_->LastError(); }

 private:
  std::unique_ptr<TBookSource> inner_;
  std::vector<std::int64_t> starts_;
  char break_;
  std::int64_t size_ = -1;
  std::int64_t pos_ = 0;
  std::int64_t innerPos_ = -1;  // where the inner source is; -1 unknown
};
