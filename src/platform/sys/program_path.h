// The program's own path and where its state file lives.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// The real path of the running executable (CP866), or empty when the
// system does not tell it.
std::string ProgramPath();

// The directory for the state file: `programDir` when the program may
// write there, else $XDG_STATE_HOME/kalipson (by default
// ~/.local/state/kalipson), made when missing, so that an installed program
// keeps its state. Falls back to `programDir` when neither can be used.
// The result has no trailing '/' unless it is the root.
std::string StateFileDirectory(std::string_view programDir);

}  // namespace sys
