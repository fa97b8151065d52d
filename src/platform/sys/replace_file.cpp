#include "platform/sys/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/sys/names.h"

namespace sys {

namespace {

// Names already taken (by a planted link, or another writer) are passed
// over; this many in a row means something is wrong with the directory.
constexpr int kNameAttempts = 100;

std::atomic<unsigned> nameCounter{0};

// A name beside `name` that no other process and no other call uses: the
// process id keeps processes apart, the counter calls within one. A save
// that was killed leaves one; the next save knows it by the id of a process
// that is gone.
std::string TemporaryName(const std::string& name) {
  return name + "." + std::to_string(::getpid()) + "-" + std::to_string(nameCounter++) + ".tmp";
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The directory part and the last name of a resolved path.
std::string DirectoryPart(const std::string& disk) {
  const std::size_t slash = disk.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : disk.substr(0, slash);
}
std::string NamePart(const std::string& disk) {
  const std::size_t slash = disk.rfind('/');
  return slash == std::string::npos ? disk : disk.substr(slash + 1);
}

// Without this the rename may not survive a crash of the machine; a file
// system that cannot flush a directory still has the new file in place.
// `name` is the file renamed, relative to dirFd.
void FlushDirectory(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, DirectoryPart(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The bytes in a new temporary file beside `name`, flushed; its name in
// `temp`. 0 or the error.
int WriteTemporary(int dirFd, const std::string& name, std::string_view data, std::string& temp) {
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    temp = TemporaryName(name);
    fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int err = 0;
  if (!WriteAll(fd, data)) {
    err = errno != 0 ? errno : EIO;
  } else if (::fsync(fd) != 0 && errno != EINVAL) {
    err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlinkat(dirFd, temp.c_str(), 0);
  return err;
}

// Runs `f(dirFd, name)` in the directory of a resolved path.
template <class F>
DosCode InDirectoryOf(std::string_view path, F f) {
  const std::string target = ResolvePath(path);
  if (target.empty()) return 2;
  const int dirFd = ::open(DirectoryPart(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return DosErrorOf(errno);
  const DosCode code = f(dirFd, NamePart(target));
  ::close(dirFd);
  return code;
}

}  // namespace

DosCode ReplaceFileAt(int dirFd, std::string_view name, std::string_view data) {
  const std::string target(name);
  std::string temp;
  int err = WriteTemporary(dirFd, target, data, temp);
  if (err != 0) return DosErrorOf(err);
  if (::renameat(dirFd, temp.c_str(), dirFd, target.c_str()) != 0) {
    err = errno;
    ::unlinkat(dirFd, temp.c_str(), 0);
    return DosErrorOf(err);
  }
  FlushDirectory(dirFd, target);
  return 0;
}

DosCode CreateNewFileAt(int dirFd, std::string_view name, std::string_view data) {
  const std::string target(name);
  std::string temp;
  int err = WriteTemporary(dirFd, target, data, temp);
  if (err != 0) return DosErrorOf(err);
  // A second name that must be new, then the temporary one goes: the file
  // appears whole or not at all, and never over another.
  if (::linkat(dirFd, temp.c_str(), dirFd, target.c_str(), 0) != 0) err = errno;
  ::unlinkat(dirFd, temp.c_str(), 0);
  if (err != 0) return DosErrorOf(err);
  FlushDirectory(dirFd, target);
  return 0;
}

DosCode BackUpFileAt(int dirFd, std::string_view name, std::string_view backup) {
  const std::string from(name);
  const std::string to(backup);
  struct stat st {};
  if (::fstatat(dirFd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosErrorOf(errno);
  // A second name for the same file, then renamed over the old backup: the
  // file keeps its own name all the while. linkat without a flag never
  // follows a link at `from`.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = TemporaryName(to);
    if (::linkat(dirFd, from.c_str(), dirFd, temp.c_str(), 0) == 0) {
      if (::renameat(dirFd, temp.c_str(), dirFd, to.c_str()) == 0) {
        FlushDirectory(dirFd, to);
        return 0;
      }
      const int err = errno;
      ::unlinkat(dirFd, temp.c_str(), 0);
      return DosErrorOf(err);
    }
    if (errno != EEXIST) break;
  }
  if (::renameat(dirFd, from.c_str(), dirFd, to.c_str()) != 0) return DosErrorOf(errno);
  FlushDirectory(dirFd, to);
  return 0;
}

DosCode ReplaceFile(std::string_view path, std::string_view data) {
  return InDirectoryOf(path,
                       [&](int dirFd, const std::string& name) { return ReplaceFileAt(dirFd, name, data); });
}

DosCode BackUpFile(std::string_view path, std::string_view backup) {
  const std::string from = ResolvePath(path);
  const std::string to = ResolvePath(backup);
  if (from.empty()) return 2;
  return BackUpFileAt(AT_FDCWD, from, to);
}

}  // namespace sys
