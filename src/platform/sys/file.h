// File access with DOS error codes. Paths are CP866 texts; every operation
// resolves the whole path by the directory-name rules (ResolvePath), so a
// path the program shows is a path it can open, create, rename or remove.
// Errors are values: every operation gives 0 or
// a DOS error code (2 not found, 3 path not found, 4 too many open files,
// 5 access denied; other errno values keep distinct numbers above 100).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

using DosCode = std::uint16_t;

// The DOS error code of an errno value.
DosCode DosErrorOf(int err);

class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;

  // Opens a regular file for reading. A directory, FIFO, socket or device
  // gives 5 (access denied) without blocking.
  DosCode OpenRead(std::string_view path);
  // Opens the regular file `name` (bytes on disk, no '/') of the directory
  // open as `dirFd` for reading, never through a link at that name.
  DosCode OpenReadAt(int dirFd, std::string_view name);
  // Creates (or truncates) a file for writing.
  DosCode Create(std::string_view path);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to n bytes; gives the count (0 at the end) or -1 on error.
  std::int64_t Read(void* buf, std::size_t n);
  // The whole file from its start, at most `max` bytes; empty when it cannot
  // be read or is empty. A read that fails midway keeps what came before.
  std::string ReadWhole(std::int64_t max);
  // Writes all n bytes; 0 or an error code (a full disk gives its code).
  DosCode Write(const void* buf, std::size_t n);
  DosCode Seek(std::int64_t offset);
  // Size in bytes, or -1 on error.
  std::int64_t Size() const;
  // Pushes written data to the disk.
  DosCode Flush();
  DosCode Close();
  // Code of the last failed operation.
  DosCode LastError() const { return last_error_; }

 private:
  int fd_ = -1;
  DosCode last_error_ = 0;
};

// The plain conversion of a CP866 path to UTF-8, with no name resolved
// (ResolvePath in names.h resolves).
std::string DiskPath(std::string_view path);

// DOS file attributes.
enum : std::uint16_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSystem = 0x04,
  faVolumeId = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faDevice = 0x40,  // FIFO, socket or device: never a book
};
// Attributes of a path (its last component resolved); 0 or a DOS code.
DosCode GetFileAttr(std::string_view path, std::uint16_t& attr);

DosCode RenameFile(std::string_view from, std::string_view to);
DosCode RemoveFile(std::string_view path);

}  // namespace sys
