// A bookmark of a book and the list of them that a record and an open book
// view share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/stream/collection.h"

inline constexpr std::uint16_t kBookmarkType = 152;
inline constexpr std::size_t kBookmarkNameMax = 255;

class TBookmark : public TStreamable {
 public:
  TBookmark(std::int32_t line, std::string_view name);
  explicit TBookmark(TStream& s);  // stream constructor

  std::uint16_t TypeNumber() const override { return kBookmarkType; }
  void Store(TStream& s) const override;

  std::int32_t Line = 0;  // top line of the view when it was made, from 0
  // Characters of that line before the top row of a wrapped view. Not part
  // of the stored form: KALIPSON.EXT keeps it.
  std::int32_t Offset = 0;
  std::string Name;  // at most 255 bytes, kept as typed
};

// The plain collection of bookmarks, in the order they were made (type 50).
class TBookmarkList : public TCollection<TBookmark> {
 public:
  TBookmarkList() : TCollection<TBookmark>(10, 10) {}
  TBookmarkList(std::int16_t limit, std::int16_t delta) : TCollection<TBookmark>(limit, delta) {}
  explicit TBookmarkList(TStream& s) : TCollection<TBookmark>(s) { Pack(); }  // no empty positions
};

// A record and the view of its open book hold the same list, so either may
// go first without the other losing it.
using TBookmarkListPtr = std::shared_ptr<TBookmarkList>;
