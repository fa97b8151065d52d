/*
 * Turns signals into flags and requests that ordinary code picks up later. Install records the
 * action it finds for each signal in g_old and sets handlers that do little more than write a
 * sig_atomic_t and call the wake hook; the crash handler calls its own hook and raises the signal
 * again. The Take functions read and clear the flags, and Restore puts the recorded actions back
 * and drops the hooks. StopSelf changes the action of SIGTSTP just for the length of a stop.
 */
#include "platform/screen/program_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>

#include "platform/screen/terminal.h"

namespace signals {

namespace {

volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continue = 0;
volatile std::sig_atomic_t g_resize = 0;
THook g_wake = nullptr;
THook g_crash = nullptr;

// Handlers found before Install, by signal number.
struct sigaction g_old[NSIG];
// True while g_old holds the action found for that signal. Set then leaves g_old alone, so a
// second Install does not record our own handler as the old one.
bool g_saved[NSIG];
bool g_installed = false;

std::vector<int> MakeTerminating() {
  std::vector<int> s = {SIGHUP,    SIGINT,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                        SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO};
#ifdef SIGPWR
  s.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  s.push_back(SIGSTKFLT);
#endif
  for (int rt = SIGRTMIN; rt <= SIGRTMAX; ++rt) s.push_back(rt);
  return s;
}

void CallWake() {
  if (g_wake != nullptr) g_wake();
}

extern "C" void OnTerminate(int) {
  RequestTermination();
  CallWake();
}

extern "C" void OnSuspend(int) {
  g_suspend = 1;
  CallWake();
}

extern "C" void OnContinue(int) {
  g_continue = 1;
  CallWake();
}

extern "C" void OnResize(int) {
  g_resize = 1;
  CallWake();
}

// SA_RESETHAND has put the default action back: raising the signal again
// ends the process as it would have without us.
extern "C" void OnCrash(int sig) {
  if (g_crash != nullptr) g_crash();
  raise(sig);
}

void Set(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  auto i = static_cast<std::size_t>(sig);
  if (sig <= 0 || sig >= NSIG) return;
  if (!g_saved[i]) {
    g_saved[i] = sigaction(sig, &sa, &g_old[i]) == 0;
  } else {
    sigaction(sig, &sa, nullptr);
  }
}

bool Take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  // Several arrivals before this point count as one.
  flag = 0;
  return true;
}

}  // namespace

const std::vector<int>& TerminatingSignals() {
  static const std::vector<int> s = MakeTerminating();
  return s;
}

const std::vector<int>& CrashSignals() {
  static const std::vector<int> s = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGSYS, SIGTRAP};
  return s;
}

void Install(THook wake, THook crash) {
  // Built before any handler can run.
  const std::vector<int>& terminating = TerminatingSignals();
  const std::vector<int>& crashing = CrashSignals();
  g_wake = wake;
  g_crash = crash;
  g_suspend = 0;
  g_continue = 0;
  g_resize = 0;
  // SA_RESTART: a signal during the state save must not fail its writes.
  for (int sig : terminating) Set(sig, OnTerminate, SA_RESTART);
  // SA_NODEFER leaves the signal unblocked inside its handler, so the raise in OnCrash acts at
  // once. With SA_RESETHAND, the same fault inside the crash hook ends the process instead of
  // calling the hook again.
  for (int sig : crashing) Set(sig, OnCrash, SA_RESETHAND | SA_NODEFER);
  Set(SIGTSTP, OnSuspend, SA_RESTART);
  Set(SIGCONT, OnContinue, SA_RESTART);
  Set(SIGWINCH, OnResize, SA_RESTART);
  Set(SIGPIPE, SIG_IGN, 0);
  g_installed = true;
}

void CatchTermination() {
  const std::vector<int>& terminating = TerminatingSignals();
  for (int sig : terminating) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnTerminate;
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

void Restore() {
  if (!g_installed) return;
  g_installed = false;
  for (int sig = 1; sig < NSIG; ++sig) {
    auto i = static_cast<std::size_t>(sig);
    if (!g_saved[i] || sig == SIGPIPE) continue;
    sigaction(sig, &g_old[i], nullptr);
    g_saved[i] = false;
  }
  g_wake = nullptr;
  g_crash = nullptr;
}

bool TakeSuspend() { return Take(g_suspend); }
bool TakeContinue() { return Take(g_continue); }
bool TakeResize() { return Take(g_resize); }

void StopSelf(bool wholeGroup) {
  struct sigaction ours {};
  struct sigaction dfl {};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigset_t old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // A blocked SIGTSTP would stay pending, and the call would return without having stopped.
  sigprocmask(SIG_UNBLOCK, &tstp, &old);
  if (wholeGroup)
    kill(0, SIGTSTP);
  else
    raise(SIGTSTP);
  // Here once continued.
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // A suspend noted before the stop has now been served; left set, it would stop the program a
  // second time.
  g_suspend = 0;
}

}  // namespace signals
