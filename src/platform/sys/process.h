// This process and others, by their ids: files named after a process tell
// whether the process that made them may still use them.
#pragma once

namespace sys {

long CurrentProcessId();
// True while a process of that id exists (also one of another user).
bool ProcessExists(long pid);

}  // namespace sys
