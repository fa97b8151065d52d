// The program's signal handling, each case in a forked child so that a
// signal's own action can never reach the test program: every signal that
// would end a process by default either asks for termination, or restores
// the terminal and goes on (a crash), or is ignored (SIGPIPE); suspend,
// continue and resize are noted; StopSelf really stops and comes back.
#include "platform/screen/program_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include "platform/screen/terminal.h"

namespace {

int g_marks = -1;  // write end of a pipe the hooks report through

extern "C" void MarkCrash() { [[maybe_unused]] ssize_t n = ::write(g_marks, "c", 1); }

// Runs `body` in a child (no core files) and gives its wait status; what
// the hooks wrote comes back in *marks.
int InChild(const std::function<int()>& body, std::string* marks = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    g_marks = fds[1];
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    _exit(body());
  }
  ::close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  char buf[16];
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  if (marks != nullptr) marks->assign(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  ::close(fds[0]);
  return status;
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool Listed(const std::vector<int>& list, int sig) {
  return std::find(list.begin(), list.end(), sig) != list.end();
}

constexpr int kTerminated = 10;
constexpr int kCarriedOn = 20;

TEST(ProgramSignals, EverySignalThatEndsAProcessEndsTheProgramItsWay) {
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    // Not to be caught, or stopping rather than ending.
    if (sig == SIGKILL || sig == SIGSTOP || sig == SIGTSTP || sig == SIGTTIN || sig == SIGTTOU) continue;
    if (sig > 31 && sig < SIGRTMIN) continue;  // kept by the C library
    SCOPED_TRACE(std::to_string(sig) + " " + strsignal(sig));
    int byDefault = InChild([sig] {
      std::signal(sig, SIG_DFL);
      Unblock(sig);
      raise(sig);
      return kCarriedOn;
    });
    const bool endsByDefault = WIFSIGNALED(byDefault);

    std::string marks;
    int ours = InChild(
        [sig] {
          signals::Install(nullptr, MarkCrash);
          Unblock(sig);
          raise(sig);
          return TerminationRequested() ? kTerminated : kCarriedOn;
        },
        &marks);

    if (Listed(signals::CrashSignals(), sig)) {
      EXPECT_TRUE(endsByDefault);
      ASSERT_TRUE(WIFSIGNALED(ours)) << ours;
      EXPECT_EQ(WTERMSIG(ours), sig) << "the crash goes on as the same signal";
      EXPECT_EQ(marks, "c") << "the terminal was restored first";
    } else if (sig == SIGPIPE) {
      ASSERT_TRUE(WIFEXITED(ours));
      EXPECT_EQ(WEXITSTATUS(ours), kCarriedOn) << "ignored";
    } else if (endsByDefault) {
      EXPECT_TRUE(Listed(signals::TerminatingSignals(), sig)) << "would end the program without saving";
      ASSERT_TRUE(WIFEXITED(ours)) << ours;
      EXPECT_EQ(WEXITSTATUS(ours), kTerminated) << "ends as Quit does";
    } else {
      ASSERT_TRUE(WIFEXITED(ours)) << ours;
      EXPECT_EQ(WEXITSTATUS(ours), kCarriedOn) << "a harmless signal changes nothing";
    }
  }
}

TEST(ProgramSignals, SuspendContinueAndResizeAreNotedAndWakeTheWait) {
  int status = InChild([] {
    static int woken = 0;
    signals::Install([] { ++woken; }, nullptr);
    int wrong = 0;
    if (signals::TakeSuspend() || signals::TakeContinue() || signals::TakeResize()) wrong |= 1;
    raise(SIGTSTP);  // noted, not stopped
    raise(SIGCONT);
    raise(SIGWINCH);
    if (!signals::TakeSuspend() || !signals::TakeContinue() || !signals::TakeResize()) wrong |= 2;
    if (signals::TakeSuspend() || signals::TakeContinue() || signals::TakeResize()) wrong |= 4;  // once each
    if (woken != 3) wrong |= 8;
    if (TerminationRequested()) wrong |= 16;
    return wrong;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramSignals, StopSelfStopsUntilContinuedAndKeepsTheHandler) {
  pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, whose parent lies outside it: the system then
    // lets it stop (an orphaned group would not).
    setpgid(0, 0);
    signals::Install(nullptr, nullptr);
    signals::StopSelf(false);
    raise(SIGTSTP);  // our handler again: noted, not stopped
    _exit(signals::TakeSuspend() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  kill(pid, SIGCONT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramSignals, RestorePutsBackWhatWasThereButLeavesSigpipeIgnored) {
  int status = InChild([] {
    struct sigaction mine {};
    sigemptyset(&mine.sa_mask);
    mine.sa_handler = [](int) {};
    sigaction(SIGUSR1, &mine, nullptr);
    signals::Install(nullptr, nullptr);
    signals::Restore();
    struct sigaction now {};
    sigaction(SIGUSR1, nullptr, &now);
    int wrong = now.sa_handler == mine.sa_handler ? 0 : 1;
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler != SIG_DFL) wrong |= 2;
    sigaction(SIGPIPE, nullptr, &now);
    if (now.sa_handler != SIG_IGN) wrong |= 4;
    return wrong;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
