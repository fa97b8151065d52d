// What the user is told about the state file: why a run keeps no state, in
// the warning at start and in the line at exit.
#pragma once

#include <string>

#include "platform/sys/program_path.h"

// Why no state directory could be had (CP866), Russian or English.
std::string NoStateDirectoryReason(const sys::TStateDirChoice& choice, bool russian);

// The warning box's text at start: this run's settings and positions will
// not be kept, and why.
std::string StateNotKeptWarning(const sys::TStateDirChoice& choice);

// The line on the standard error while the save at the end waits for the
// lock another instance holds (the lock file's path follows it).
std::string StateWaitNote(bool russian);
// The line after a save that could not replace the state file: this run's
// state waits in the pending file whose path follows it.
std::string StatePendingNote(bool russian);
