// What signals do while the program owns the terminal.
//
// Every signal whose default action ends the process (hang-up, interrupt,
// termination, the user, timer, resource-limit, power and real-time
// signals) requests termination instead: the program ends as Quit does,
// with its books remembered and its state saved, and gives the terminal
// back. SIGPIPE is ignored, as a program that writes its own files does. The
// crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGSYS,
// SIGTRAP) call the crash hook, which puts the terminal back, and then go on
// with their default action. SIGTSTP, SIGCONT and SIGWINCH only note that
// they came; the terminal acts on them between events.
//
// The hooks run inside signal handlers: they must be async-signal-safe.
#pragma once

#include <vector>

namespace signals {

using THook = void (*)();

// Installs the handlers; `wake` runs after any of them (it wakes the
// terminal's wait for input), `crash` before a crash signal goes on.
void Install(THook wake, THook crash);
// After the terminal is given back: the terminating signals still only
// request termination (Ctrl-C included, now that the terminal sends it as a
// signal), so that work still to be done at the end is not cut off.
void CatchTermination();
// Puts back the handlers found by Install. SIGPIPE stays ignored: the rest
// of the shut-down must not die on a terminal that went away.
void Restore();

// The signals of each kind, for the tests.
const std::vector<int>& TerminatingSignals();
const std::vector<int>& CrashSignals();

// Whether the signal came since the last call.
bool TakeSuspend();   // SIGTSTP
bool TakeContinue();  // SIGCONT
bool TakeResize();    // SIGWINCH

// Stops the process as SIGTSTP by default does and returns once it goes on
// (SIGCONT). `wholeGroup` stops the process group, as the terminal does for
// Ctrl-Z typed in a shell's mode; otherwise only this process. Where no
// shell can continue it (an orphaned process group) the system lets it go
// on at once.
void StopSelf(bool wholeGroup);

}  // namespace signals
