// A directory opened once and used through its descriptor from then on:
// every file of it is opened, replaced, renamed, locked and removed relative
// to that descriptor, so that a link swapped in for its path later (by
// someone who may write to a directory above it) cannot send the files to
// another directory. The state directory is held this way.
//
//   sys::TOpenDirectory dir;
//   if (dir.OpenPrivate(path) == 0) dir.Replace("KALIPSON.DAT", bytes);
//
// Names inside are the files' own names, as bytes on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file.h"

namespace sys {

class TOpenDirectory {
 public:
  TOpenDirectory() = default;
  ~TOpenDirectory();
  TOpenDirectory(const TOpenDirectory&) = delete;
  TOpenDirectory& operator=(const TOpenDirectory&) = delete;
  TOpenDirectory(TOpenDirectory&& other) noexcept;
  TOpenDirectory& operator=(TOpenDirectory&& other) noexcept;

  // Opens the directory at `path` (CP866, resolved as names are; links on
  // the way to it are followed once, now), never a link at its last name.
  // 0 or the DOS code.
  DosCode Open(std::string_view path);
  // As Open, and only a directory of the user's own that nobody else may
  // write to, as the open directory itself shows (5 otherwise).
  DosCode OpenPrivate(std::string_view path);
  bool IsOpen() const { return fd_ >= 0; }
  // The path it was opened by, as given.
  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

  // A regular file for reading; a link, FIFO or directory gives 5 or 2.
  DosCode OpenRead(std::string_view name, TFile& file) const;
  // Whether `name` is a regular file (not a link), and when it was last
  // changed (nanoseconds).
  bool IsFile(std::string_view name, std::int64_t* changedNs = nullptr) const;
  // Whether anything has the name (a link or a directory too).
  bool Exists(std::string_view name) const;
  bool IsDirectory(std::string_view name) const;
  // The names in it, without "." and "..".
  std::vector<std::string> Names() const;
  DosCode Replace(std::string_view name, std::string_view data) const;
  DosCode BackUp(std::string_view name, std::string_view backup) const;
  DosCode CreateNew(std::string_view name, std::string_view data) const;
  DosCode Remove(std::string_view name) const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace sys
