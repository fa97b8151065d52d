// A remembered book: where it lives, where reading stopped, its bookmarks.
// RecentBooks' type is TBookList.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/bookmark.h"
#include "library/file_entry.h"
#include "platform/stream/collection.h"

inline constexpr std::uint16_t kBookRecordType = 150;
inline constexpr std::uint16_t kBookListType = 151;
// POSIX paths are long, and a cut directory would name another place, so the
// record keeps what a stored string can hold.
inline constexpr std::size_t kDirectoryMax = 255;

// A directory as a record holds it: a longer one in its short form (the same
// directory in fewer bytes), cut only when even that does not fit.
std::string BookDirectory(std::string_view directory);

// Whether `directory` holds a book file of the real name `realName`.
bool RealNameExists(std::string_view directory, std::string_view realName);

class TBookRecord;
// Whether the record's own book is there: the file of its real name when
// that is known, else the file its short name opens.
bool BookIsThere(const TBookRecord& record);

class TBookRecord : public TStreamable {
 public:
  // A null list gives the record an empty one of its own. Exists is tested
  // here, once. Without a real name, the record takes the one of the file
  // its short name opens now.
  TBookRecord(std::string_view file_name, std::string_view directory, std::string_view description,
              std::int32_t top_line, TBookmarkListPtr bookmarks, std::string_view real_name = {});
  explicit TBookRecord(TStream& s);  // stream constructor
  TBookRecord(const TBookRecord&) = delete;
  TBookRecord& operator=(const TBookRecord&) = delete;
  // An entry linked to a gone record reads its Book as none; the bookmark
  // list lives on while a view still holds it.
  ~TBookRecord() override = default;

  std::uint16_t TypeNumber() const override { return kBookRecordType; }
  void Store(TStream& s) const override;

  std::string FileName;         // at most 12 bytes
  std::string Directory;        // at most 255 bytes, ending in '/'
  std::string Description;      // at most 80 bytes
  std::int32_t TopLine = 0;     // line at the top of the window when closed, from 0
  TWeakLink<TFileEntry> Entry;  // the FileList entry of the same name; not owned
  TBookmarkListPtr Bookmarks;   // never null
  bool Exists = false;          // the book was a file when made or loaded
  // The book's name as it is on disk: what ties the record to its book, as
  // a short name generated for it may pass to a neighbour. Kept beside the
  // state file (KALIPSON.EXT); empty when unknown (a record of an earlier
  // version before it is matched, a book that was never found).
  std::string RealName;

  const TLinkAnchor<TBookRecord>& Anchor() const { return anchor_; }

 private:
  TLinkAnchor<TBookRecord> anchor_{this};
};

// The most books a list may hold: the largest RecentLimit there is. A stored
// list of more is damaged.
inline constexpr int kMaxRecentBooks = 10000;

class TBookList : public TCollection<TBookRecord> {
 public:
  TBookList(std::int16_t limit, std::int16_t delta) : TCollection<TBookRecord>(limit, delta) {}
  // Stream constructor. Of several records of one book (the same directory
  // and file name) only the first is kept.
  explicit TBookList(TStream& s);
  std::uint16_t TypeNumber() const override { return kBookListType; }
};
