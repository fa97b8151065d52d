// One book file of the directory being browsed, and FileList's type: entries
// sorted by file name in byte order, or by their real names as a person
// reads them; a second entry of a name dropped.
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
  std::string LongName;         // the real name as shown, in CP866; empty when it is FileName itself
  TWeakLink<TBookRecord> Book;  // the record of the same name; not owned

  void SetDescription(std::string_view text);
  const TLinkAnchor<TFileEntry>& Anchor() const { return anchor_; }

 private:
  TLinkAnchor<TFileEntry> anchor_{this};
};

// The name a person sees: the long one, or the 8.3 name that is the file's own.
std::string_view ShownName(const TFileEntry& entry);

// A long name as a description shows it: from the real name on disk, when
// known, with Latin letters that have accents as their base letters ("cafe.txt"
// for café.txt); the long name the program holds has "?" for them, so that
// it never opens a neighbour whose accents differ.
std::string ReadableLongName(std::string_view longName, std::string_view realName);

class TFileList : public TSortedCollection<TFileEntry> {
 public:
  TFileList() : TSortedCollection<TFileEntry>(100, 50) {}
  // FileName in byte order; by real names, the shown ones as read (CompareNamesAsRead),
  // then in byte order, then by FileName, so that only one file equals another.
  int Compare(const TFileEntry& a, const TFileEntry& b) const override;

  // Emptied, the list goes back to FileName order until a scan decides.
  void FreeAll() {
    TSortedCollection<TFileEntry>::FreeAll();
    byRealNames_ = false;
  }

  bool ByRealNames() const { return byRealNames_; }
  // Puts the entries in the other order when it changes.
  void SetByRealNames(bool on);

 private:
  bool byRealNames_ = false;
};
