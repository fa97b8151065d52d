// The directory search with long file names: a walk over the entries of a
// directory that match a pattern, reporting each entry's short 8.3 name and,
// where the long-name services are in use, its long name. The results are
// those of the DOS long-name services (find first, find next, find close
// over a Win32 find-data record) or, without them, of the classic search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sys {
class TDirSearch;
}

// Whether the long-name services are used; fixed once at start-up.
inline bool LongNamesAvailable = false;

// The start-up decision. The long-name services are always there on this
// system, so this sets LongNamesAvailable; tests clear it to get the
// classic search.
void DetectLongNames();

// The record the long-name find services fill.
struct TFindData {
  std::uint32_t Attributes = 0;
  std::uint32_t CreationTime[2] = {};
  std::uint32_t LastAccessTime[2] = {};
  std::uint32_t LastWriteTime[2] = {};
  std::uint32_t SizeHigh = 0;
  std::uint32_t SizeLow = 0;
  std::uint8_t Reserved[8] = {};
  char FileName[260] = {};          // the long name, zero-terminated
  char AlternateFileName[14] = {};  // the short name; empty when the long name is one
};

// Thin wrappers of the long-name services: 99 at once without them, 0 on
// success, otherwise a DOS error code (2 no file, 3 no path, 6 bad handle,
// 18 no more files).
std::uint16_t LfnFindFirst(std::string_view pattern, std::uint16_t attr, TFindData& data,
                           std::uint16_t& handle);
std::uint16_t LfnFindNext(std::uint16_t handle, TFindData& data);
std::uint16_t LfnFindClose(std::uint16_t handle);

// The characters of a fixed-size field up to its first zero byte (the whole
// field when it has none), cut to 255.
std::string AsciizToStr(std::string_view field);
template <std::size_t N>
std::string AsciizToStr(const char (&field)[N]) {
  return AsciizToStr(std::string_view(field, N));
}

// The record of the classic find services. The walk's own state stands in
// for DOS's reserved bytes.
struct TDosSearchRec {
  std::shared_ptr<sys::TDirSearch> State;
  std::uint8_t Attr = 0;
  std::uint32_t Size = 0;
  std::string Name;  // at most 12 characters
};

class TFileSearch {
 public:
  // Stores the pattern and the attribute mask; does not search yet.
  TFileSearch(std::string_view path, std::uint16_t attr);
  // Ends the search (a long-name search releases its handle).
  virtual ~TFileSearch();
  TFileSearch(const TFileSearch&) = delete;
  TFileSearch& operator=(const TFileSearch&) = delete;

  // 0 when an entry was found (ShortName, LongName, Attr and Size then
  // describe it), otherwise a DOS error code.
  std::uint16_t FindFirst();
  std::uint16_t FindNext();

  std::string Path;        // the pattern, a directory and a mask
  std::uint16_t Attr = 0;  // the search mask; after a find, the entry's attributes
  TFindData FindData;
  std::uint16_t Handle = 0;
  TDosSearchRec DosRec;
  std::string ShortName;  // at most 12 characters
  std::string LongName;   // at most 255 characters; empty when the entry has none of its own
  std::uint32_t Size = 0;

 private:
  void TakeFindData();
  void TakeDosRec();
  bool hasHandle_ = false;
};
