// The program's own path and where its state file lives.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// The real path of the running executable (CP866), or empty when the
// system does not tell it.
std::string ProgramPath();

// The directory for the state file: `programDir` when it is the user's own
// and nobody else may write there (no group or other write bit), else
// $XDG_STATE_HOME/kalipson (by default ~/.local/state/kalipson, the home
// from the password database when HOME is unset), made 0700 when missing,
// so that an installed program keeps its state and a shared directory never
// holds it. Empty when neither can be used: the run then keeps no state.
// The result has no trailing '/' unless it is the root.
std::string StateFileDirectory(std::string_view programDir);

}  // namespace sys
