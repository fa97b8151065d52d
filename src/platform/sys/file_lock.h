// An advisory lock that keeps programs sharing one state directory from
// reading and writing its files at the same moment. It is held on a lock
// file of its own (never on the data files, which are replaced by renaming
// and so change identity), for the short time of one load or one save.
//
//   {
//     sys::TFileLock lock(directory + "KALIPSON.LCK");
//     // read, merge and replace the files the lock guards
//   }  // released here
//
// Every program that reads or replaces the guarded files takes the lock on
// the same lock file around the whole read-merge-replace. Within one process
// the lock is re-entrant: a hold taken while another hold of the same path
// is alive is granted at once and released with the outer one, so a save
// may call helpers that take the lock themselves. It keeps processes apart,
// not threads.
#pragma once

#include <string>
#include <string_view>

namespace sys {

class TFileLock {
 public:
  // How long a hold waits for another process before it goes on without the
  // lock: a process stopped while holding it must not hang every other one.
  static constexpr int kDefaultWaitMs = 5000;

  // Creates the lock file when it is missing (mode 0600, never through a
  // link) and waits up to `waitMs` for the lock. A lock file that cannot be
  // made or locked (a link or a directory at its name, a read-only
  // directory) gives no lock: Held() is false and the caller goes on
  // unguarded rather than not at all.
  explicit TFileLock(std::string_view path, int waitMs = kDefaultWaitMs);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Held() const { return held_; }

 private:
  std::string disk_;
  bool held_ = false;
};

}  // namespace sys
