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

#include "platform/sys/names.h"

namespace sys {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(5);

// The holds alive in this process, by disk path: flock does not nest across
// two opens of one file, so a nested hold must reuse the outer one.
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

int OpenLockFile(const std::string& disk) {
  // O_NONBLOCK: a FIFO at the name must not hang the open. Reading is all a
  // lock needs, so the file's contents are never touched.
  const int fd = ::open(disk.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WaitForLock(int fd, int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace

TFileLock::TFileLock(std::string_view path, int waitMs) : disk_(ResolvePath(path)) {
  if (disk_.empty()) return;
  std::lock_guard<std::mutex> guard(holdsMutex);
  THold& hold = Holds()[disk_];
  if (hold.Count > 0 && hold.Owner != ::getpid()) {
    // The descriptor came with fork and shares the parent's lock; this
    // process needs one of its own.
    ::close(hold.Fd);
    hold = {};
  }
  if (hold.Count > 0) {
    ++hold.Count;
    held_ = true;
    return;
  }
  const int fd = OpenLockFile(disk_);
  if (fd < 0 || !WaitForLock(fd, waitMs)) {
    if (fd >= 0) ::close(fd);
    Holds().erase(disk_);
    return;
  }
  hold = {fd, 1, ::getpid()};
  held_ = true;
}

TFileLock::~TFileLock() {
  if (!held_) return;
  std::lock_guard<std::mutex> guard(holdsMutex);
  auto it = Holds().find(disk_);
  if (it == Holds().end() || it->second.Owner != ::getpid() || --it->second.Count > 0) return;
  // Closing the last descriptor of the open file releases the flock. The
  // lock file stays: removing it would let a waiter lock a file that no
  // longer has a name while a newcomer locks a new one.
  ::close(it->second.Fd);
  Holds().erase(it);
}

}  // namespace sys
