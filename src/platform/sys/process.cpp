#include "platform/sys/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool ProcessExists(long pid) {
  if (pid <= 0 || static_cast<long>(static_cast<pid_t>(pid)) != pid) return false;
  // EPERM: it exists, but belongs to someone else.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace sys
