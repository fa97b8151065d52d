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

std::string DirectoryPart(const std::string& disk) {
  const std::size_t slash = disk.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : disk.substr(0, slash);
}

// A name beside `disk` that no other process and no other call uses: the
// process id keeps processes apart, the counter calls within one.
std::string TemporaryName(const std::string& disk) {
  return disk + "." + std::to_string(::getpid()) + "-" + std::to_string(nameCounter++) + ".tmp";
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

// Without this the rename may not survive a crash of the machine; a file
// system that cannot flush a directory still has the new file in place.
void FlushDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

DosCode ReplaceFile(std::string_view path, std::string_view data) {
  const std::string target = ResolvePath(path);
  if (target.empty()) return 2;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    temp = TemporaryName(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return DosErrorOf(errno);
  }
  if (fd < 0) return DosErrorOf(EEXIST);

  int err = 0;
  if (!WriteAll(fd, data)) {
    err = errno != 0 ? errno : EIO;
  } else if (::fsync(fd) != 0 && errno != EINVAL) {
    err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return DosErrorOf(err);
  }
  FlushDirectory(DirectoryPart(target));
  return 0;
}

DosCode BackUpFile(std::string_view path, std::string_view backup) {
  const std::string from = ResolvePath(path);
  const std::string to = ResolvePath(backup);
  struct stat st {};
  if (from.empty() || ::lstat(from.c_str(), &st) != 0) return from.empty() ? 2 : DosErrorOf(errno);
  // A second name for the same file, then renamed over the old backup: the
  // file keeps its own name all the while. linkat without a flag never
  // follows a link at `from`.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = TemporaryName(to);
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(), 0) == 0) {
      if (std::rename(temp.c_str(), to.c_str()) == 0) {
        FlushDirectory(DirectoryPart(to));
        return 0;
      }
      const int err = errno;
      ::unlink(temp.c_str());
      return DosErrorOf(err);
    }
    if (errno != EEXIST) break;
  }
  if (std::rename(from.c_str(), to.c_str()) != 0) return DosErrorOf(errno);
  FlushDirectory(DirectoryPart(to));
  return 0;
}

}  // namespace sys
