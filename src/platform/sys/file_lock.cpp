#include "platform/sys/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/sys/clock.h"
#include "platform/sys/names.h"
#include "platform/sys/open_directory.h"

namespace sys {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(5);

// The holds alive in this process, by the lock file's directory (device and
// inode) and name: flock does not nest across two opens of one file, so a
// nested hold must reuse the outer one.
struct THold {
  int Fd = -1;
  int Count = 0;
  pid_t Owner = 0;  // a forked child inherits the map but not the hold
};
std::mutex holdsMutex;
std::map<std::string, THold>& Holds() {
  static std::map<std::string, THold> holds;
  return holds;
}

std::string KeyOf(int dirFd, const std::string& name) {
  struct stat st {};
  if (::fstat(dirFd, &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + name;
}

int OpenLockFile(int dirFd, const std::string& name) {
  // O_NONBLOCK: a FIFO at the name must not hang the open. Reading is all a
  // lock needs, so the file's contents are never touched.
  const int fd =
      ::openat(dirFd, name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WaitForLock(int fd, const TFileLock::TWait& wait) {
  const std::int64_t start = MonotonicMs();
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (wait && !wait(MonotonicMs() - start)) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

std::string DirectoryPart(const std::string& disk) {
  const std::size_t slash = disk.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : disk.substr(0, slash);
}

}  // namespace

TFileLock::TFileLock(std::string_view path, int waitMs) {
  const std::string disk = ResolvePath(path);
  if (disk.empty()) return;
  const int dirFd = ::open(DirectoryPart(disk).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  const std::size_t slash = disk.rfind('/');
  Take(
      dirFd, slash == std::string::npos ? disk : disk.substr(slash + 1),
      [waitMs](std::int64_t waited) { return waited < waitMs; }, false);
  ::close(dirFd);
}

TFileLock::TFileLock(const TOpenDirectory& dir, std::string_view name, const TWait& wait) {
  if (dir.IsOpen()) Take(dir.Fd(), std::string(name), wait, true);
}

void TFileLock::Take(int dirFd, const std::string& name, const TWait& wait, bool replaceLink) {
  const std::string key = KeyOf(dirFd, name);
  if (key.empty()) return;
  std::lock_guard<std::mutex> guard(holdsMutex);
  THold& hold = Holds()[key];
  if (hold.Count > 0 && hold.Owner != ::getpid()) {
    // The descriptor came with fork and shares the parent's lock; this
    // process needs one of its own.
    ::close(hold.Fd);
    hold = {};
  }
  if (hold.Count > 0) {
    ++hold.Count;
    key_ = key;
    held_ = true;
    return;
  }
  int fd = OpenLockFile(dirFd, name);
  if (fd < 0 && errno == ELOOP && replaceLink) {
    // A link in a directory of the user's alone holds no lock of anyone's:
    // a file of the lock's own takes its place, the link's target is left
    // alone.
    ::unlinkat(dirFd, name.c_str(), 0);
    fd = OpenLockFile(dirFd, name);
  }
  if (fd < 0 || !WaitForLock(fd, wait)) {
    if (fd >= 0) ::close(fd);
    Holds().erase(key);
    return;
  }
  hold = {fd, 1, ::getpid()};
  key_ = key;
  held_ = true;
}

TFileLock::~TFileLock() {
  if (!held_) return;
  std::lock_guard<std::mutex> guard(holdsMutex);
  auto it = Holds().find(key_);
  if (it == Holds().end() || it->second.Owner != ::getpid() || --it->second.Count > 0) return;
  // Closing the last descriptor of the open file releases the flock. The
  // lock file stays: removing it would let a waiter lock a file that no
  // longer has a name while a newcomer locks a new one.
  ::close(it->second.Fd);
  Holds().erase(it);
}

}  // namespace sys
