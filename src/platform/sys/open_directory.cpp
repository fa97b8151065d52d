/*
 * Keeps one directory open by descriptor and works on its entries relative to it, so renaming the
 * directory or changing a link on its path after opening does not redirect later calls. Open or
 * OpenPrivate has to succeed first; until then the entry methods return code 3, false or an empty
 * list. The object owns the descriptor, and moving it hands that ownership on.
 */
#include "platform/sys/open_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/sys/names.h"
#include "platform/sys/replace_file.h"

namespace sys {

TOpenDirectory::~TOpenDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

TOpenDirectory::TOpenDirectory(TOpenDirectory&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  // Otherwise both destructors would close the same number, which might by then belong to another
  // open file.
  other.fd_ = -1;
}

TOpenDirectory& TOpenDirectory::operator=(TOpenDirectory&& other) noexcept {
  // Without this test, self-assignment would close the directory and leave fd_ at -1.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

DosCode TOpenDirectory::Open(std::string_view path) {
  if (fd_ >= 0) ::close(fd_);
  // Cleared before anything can fail, so a failed Open leaves the object closed rather than on its
  // former directory.
  fd_ = -1;
  path_ = path;
  std::string disk = ResolvePath(path.empty() ? std::string_view(".") : path);
  // The links a user set up on the way are taken as they are now; from the
  // open on, none is followed again.
  if (char* real = ::realpath(disk.c_str(), nullptr); real != nullptr) {
    // If realpath fails, disk stays as resolved and the open below supplies the error code.
    disk = real;
    std::free(real);
  }
  const int fd = ::open(disk.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return DosErrorOf(errno);
  fd_ = fd;
  return 0;
}

DosCode TOpenDirectory::OpenPrivate(std::string_view path) {
  if (const DosCode e = Open(path); e != 0) return e;
  struct stat st {};
  // Checked on the open descriptor, so the answer concerns the very directory used later. With the
  // right owner, mode 755 passes, while 775 gives code 5.
  if (::fstat(fd_, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd_);
    fd_ = -1;
    return 5;
  }
  return 0;
}

DosCode TOpenDirectory::OpenRead(std::string_view name, TFile& file) const {
  if (fd_ < 0) return 3;
  return file.OpenReadAt(fd_, name);
}

bool TOpenDirectory::IsFile(std::string_view name, std::int64_t* changedNs) const {
  struct stat st {};
  // A symbolic link gives false even when it leads to a regular file, and changedNs is then left
  // untouched.
  if (fd_ < 0 || ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return false;
  if (changedNs != nullptr)
    *changedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

bool TOpenDirectory::Exists(std::string_view name) const {
  struct stat st {};
  return fd_ >= 0 && ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TOpenDirectory::IsDirectory(std::string_view name) const {
  struct stat st {};
  return fd_ >= 0 && ::fstatat(fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode);
}

std::vector<std::string> TOpenDirectory::Names() const {
  std::vector<std::string> names;
  if (fd_ < 0) return names;
  // A descriptor of its own: closedir closes it, and the walk's position is
  // not shared with ours.
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  // fdopendir takes over the descriptor only when it succeeds.
  if (d == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  return names;
}

DosCode TOpenDirectory::Replace(std::string_view name, std::string_view data) const {
  return fd_ < 0 ? 3 : ReplaceFileAt(fd_, name, data);
}

DosCode TOpenDirectory::BackUp(std::string_view name, std::string_view backup) const {
  return fd_ < 0 ? 3 : BackUpFileAt(fd_, name, backup);
}

DosCode TOpenDirectory::CreateNew(std::string_view name, std::string_view data) const {
  return fd_ < 0 ? 3 : CreateNewFileAt(fd_, name, data);
}

DosCode TOpenDirectory::Remove(std::string_view name) const {
  if (fd_ < 0) return 3;
  return ::unlinkat(fd_, std::string(name).c_str(), 0) == 0 ? 0 : DosErrorOf(errno);
}

}  // namespace sys
