// An advisory lock that keeps programs sharing one state directory from
// reading and writing its files at the same moment. It is held on a lock
// file of its own (never on the data files, which are replaced by renaming
// and so change identity), for the time of one load or one save.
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

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sys {

class TOpenDirectory;

class TFileLock {
 public:
  // How long a hold by path waits for another process before it goes on
  // without the lock.
  static constexpr int kDefaultWaitMs = 5000;
  // Asked now and then while another process holds the lock, with the time
  // waited so far in ms: true waits on, false gives up.
  using TWait = std::function<bool(std::int64_t waitedMs)>;

  // Creates the lock file when it is missing (mode 0600, never through a
  // link) and waits up to `waitMs` for the lock. A lock file that cannot be
  // made or locked (a link or a directory at its name, a read-only
  // directory) gives no lock: Held() is false.
  explicit TFileLock(std::string_view path, int waitMs = kDefaultWaitMs);
  // The lock file `name` of a directory held open (the state directory,
  // the user's alone): a link at the name is replaced by a lock file, never
  // followed. The wait goes on as long as the holder lives (the system
  // frees a lock whose holder ended) and `wait`, when given, does not give
  // up.
  TFileLock(const TOpenDirectory& dir, std::string_view name, const TWait& wait = {});
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  bool Held() const { return held_; }

 private:
  void Take(int dirFd, const std::string& name, const TWait& wait, bool replaceLink);

  std::string key_;
  bool held_ = false;
};

}  // namespace sys
