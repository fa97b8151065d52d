// The program's own path and where its state file lives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// The real path of the running executable (CP866), or empty when the
// system does not tell it.
std::string ProgramPath();

// Why no directory for the state could be had.
enum class TStateDirProblem {
  None,
  NoHome,      // neither XDG_STATE_HOME nor a home directory is known
  CannotMake,  // the user's state directory cannot be made (Error says why)
  NotPrivate,  // it exists but is another user's, or others may write to it
};

struct TStateDirChoice {
  std::string Directory;  // CP866, no trailing '/' unless the root; empty when none
  std::string Tried;      // CP866: the user's state directory, when that was tried and failed
  TStateDirProblem Problem = TStateDirProblem::None;
  std::uint16_t Error = 0;  // the DOS code of a directory that could not be made
};

// The directory for the state file. `programDir` when it is the user's own,
// nobody else may write there (no group or other write bit) and the program
// is not installed there; an installed layout (a ../share/kalipson beside
// the program's directory) keeps its state with the user, unless a
// KALIPSON.DAT beside the program says it is a portable copy. Otherwise
// $XDG_STATE_HOME/kalipson (by default ~/.local/state/kalipson, the home
// from the password database when HOME is unset), made 0700 when missing
// and `make` is true; without `make` it is only named, as --help does. So
// a shared directory never holds the state.
TStateDirChoice ChooseStateDirectory(std::string_view programDir, bool make = true);
// ChooseStateDirectory's directory: empty when none can be used, and the
// run then keeps no state.
std::string StateFileDirectory(std::string_view programDir);

}  // namespace sys
