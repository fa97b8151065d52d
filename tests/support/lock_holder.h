// Another reader in the middle of its save: a child process that holds a
// lock file (sys::TFileLock) until the test releases it or ends.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/sys/file_lock.h"

class TLockHolder {
 public:
  explicit TLockHolder(const std::string& lockPath) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      sys::TFileLock lock(lockPath, 0);
      const char held = lock.Held() ? 'y' : 'n';
      if (::write(ready[1], &held, 1) != 1) ::_exit(2);
      char c = 0;
      while (::read(release[0], &c, 1) < 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char held = 0;
    held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~TLockHolder() { Release(); }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

  bool Held() const { return held_; }
  void Release() {
    if (pid_ <= 0) return;
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};
