// Directories: the process's current directory, the subdirectories of a
// directory, and the directory search behind the DOS find-first and
// find-next services. Paths are CP866 texts with '/' as the separator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/names.h"

namespace sys {

// The current directory as the program shows it, always ending in '/'.
std::string GetCurrentDir();
// Makes `path` current (its components resolved as names are); 0 or a DOS
// code (3 when it is no directory).
DosCode SetCurrentDir(std::string_view path);

// Names (CP866) of the subdirectories of `dir`, in byte order, without "."
// and "..". Names CP866 cannot show appear as their short names, so each
// one opens again. Empty when `dir` cannot be read.
std::vector<std::string> ListSubdirectories(std::string_view dir);

// 0 when the entries of `dir` can be listed, else a DOS code: 3 when it is
// no directory, 5 when it may not be read (a book in it may still open by
// its exact name).
DosCode ListingError(std::string_view dir);

// One entry found by a directory search.
struct TFoundEntry {
  std::string ShortName;  // 8.3 alias, at most 12 characters
  std::string LongName;   // long name, or empty when the entry has none of its own
  std::uint16_t Attr = 0;
  std::uint64_t Size = 0;
};

// A walk over the entries of one directory that match a pattern. Only
// regular files and directories are found: FIFOs, sockets, devices and
// dangling links are passed over, so nothing can block a walk. A name that
// starts with '.' carries the hidden attribute.
class TDirSearch {
 public:
  // `pattern` is a path whose last component may hold wildcards; entries
  // with the hidden, system or directory attribute are found only when
  // `attrMask` holds that attribute. The mask is matched against the real
  // name (DOS rules, any case), and against the short name only when it has
  // no wildcards. With `longNames` long names are reported; without, as in
  // the classic search, only short names. Gives 0, 2 (nothing matches), 3
  // (no such directory) or another DOS code.
  DosCode First(std::string_view pattern, std::uint16_t attrMask, bool longNames, TFoundEntry& found);
  // Gives 0 for the next entry, 18 when none is left.
  DosCode Next(TFoundEntry& found);

 private:
  // A directory held open while it is searched; -1 when it cannot be.
  class TDirFd {
   public:
    TDirFd() = default;
    ~TDirFd() { Close(); }
    TDirFd(const TDirFd&) = delete;
    TDirFd& operator=(const TDirFd&) = delete;
    void Open(const std::string& disk);
    void Close();
    int Fd() const { return fd_; }

   private:
    int fd_ = -1;
  };

  std::shared_ptr<const TDirNames> names_;
  std::string diskDir_;
  TDirFd dirFd_;
  std::string mask_;
  std::uint16_t attrMask_ = 0;
  bool longNames_ = false;
  bool plainMask_ = false;  // no wildcards: a short name matches too
  std::size_t pos_ = 0;
};

}  // namespace sys
