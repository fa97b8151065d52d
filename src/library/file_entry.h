// One book file of the directory being browsed, and FileList's type: entries
// sorted by file name in byte order, a second entry of a name dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "library/weak_link.h"
#include "platform/stream/collection.h"

class TBookRecord;

inline constexpr std::size_t kFileNameMax = 12;
inline constexpr std::size_t kDescriptionMax = 80;

class TFileEntry {
 public:
  explicit TFileEntry(std::string_view file_name);
  TFileEntry(const TFileEntry&) = delete;
  TFileEntry& operator=(const TFileEntry&) = delete;
  // A record linked to a gone entry reads its Entry as none.
  virtual ~TFileEntry() = default;

  std::string FileName;         // short 8.3 name, at most 12 bytes; the sort key
  std::string Description;      // at most 80 bytes; cut it with SetDescription
  std::string RealName;         // the name on disk; what a record of the book knows it by
  TWeakLink<TBookRecord> Book;  // the record of the same name; not owned

  void SetDescription(std::string_view text);
  const TLinkAnchor<TFileEntry>& Anchor() const { return anchor_; }

 private:
  TLinkAnchor<TFileEntry> anchor_{this};
};

class TFileList : public TSortedCollection<TFileEntry> {
 public:
  TFileList() : TSortedCollection<TFileEntry>(100, 50) {}
  int Compare(const TFileEntry& a, const TFileEntry& b) const override;
};
