// Checks that need permissions to keep the process out. Root reads and
// writes whatever the mode says, so as root such a check runs in a forked
// child that has first become the unprivileged user "nobody" and owns the
// test's files, as the user running the tests would; as anyone else it
// runs here. The check computes values and gives them back; the test
// compares them in its own process, where GoogleTest lives.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace unprivileged {

inline constexpr uid_t kUser = 65534;
inline constexpr gid_t kGroup = 65534;

struct TRun {
  // Empty when the check ran and gave back its values; else what went
  // wrong around it (the child could not drop root, it crashed...).
  std::string Error;
  std::vector<std::string> Values;
  // True when this machine cannot run anything as another user (no right
  // to change owners or ids, as in some containers): the test is skipped.
  bool Unavailable = false;
};

// At the call site, after Run: skips the test, with the reason, when the
// check could not be run as another user.
#define KP_SKIP_WHEN_NO_OTHER_USER(run) \
  do {                                  \
    if ((run).Unavailable) {            \
      GTEST_SKIP() << (run).Error;      \
    }                                   \
  } while (false)

namespace detail {

inline constexpr const char* kUnavailable = "unavailable: ";

// EPERM and EINVAL from the id and owner calls mean the machine does not
// let root act as another user at all.
inline std::string Failed(const char* what) {
  const bool refused = errno == EPERM || errno == EINVAL;
  return std::string(refused ? kUnavailable : "") + what + ": " + std::strerror(errno);
}

inline bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Each string goes as its length in decimal, a newline, then its bytes.
inline bool Send(int fd, const std::string& s) {
  const std::string head = std::to_string(s.size()) + "\n";
  return WriteAll(fd, head.data(), head.size()) && WriteAll(fd, s.data(), s.size());
}

inline bool Unpack(const std::string& data, std::vector<std::string>& out) {
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t eol = data.find('\n', at);
    if (eol == std::string::npos) return false;
    const std::size_t size = std::stoul(data.substr(at, eol - at));
    if (size > data.size() - eol - 1) return false;
    out.push_back(data.substr(eol + 1, size));
    at = eol + 1 + size;
  }
  return true;
}

// Gives the tree at path to the unprivileged user, links themselves and
// not what they point to.
inline std::string HandOver(const std::string& path) {
  namespace fs = std::filesystem;
  if (::lchown(path.c_str(), kUser, kGroup) != 0) return Failed(("lchown " + path).c_str());
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return {};
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (::lchown(it->path().c_str(), kUser, kGroup) != 0)
      return Failed(("lchown " + it->path().string()).c_str());
  return ec ? "listing " + path + ": " + ec.message() : std::string();
}

// The child's work: drop root for good, run the check, send back an error
// (empty for none) and then the values. It must not return.
template <class F>
[[noreturn]] void Child(int fd, F& check) {
  std::string error;
  std::vector<std::string> values;
  if (::setgroups(0, nullptr) != 0) {
    error = Failed("setgroups");
  } else if (::setgid(kGroup) != 0) {
    error = Failed("setgid");
  } else if (::setuid(kUser) != 0) {
    error = Failed("setuid");
  } else if (::geteuid() == 0 || ::setuid(0) == 0) {
    error = "still root after setuid";
  } else {
    try {
      values = check();
    } catch (const std::exception& e) {
      error = std::string("the check threw: ") + e.what();
    } catch (...) {
      error = "the check threw";
    }
  }
  bool sent = Send(fd, error);
  for (const std::string& v : values) sent = sent && Send(fd, v);
  // _exit: no atexit handlers, no flushing of buffers that belong to the
  // parent, no leak report about the parent's heap.
  ::_exit(sent ? 0 : 1);
}

}  // namespace detail

inline bool Needed() { return ::geteuid() == 0; }

// Runs check (returning std::vector<std::string>) where permissions apply.
// As root the paths in handOver (files or trees) first become the
// unprivileged user's; they and the directories above them must be
// reachable for it.
template <class F>
TRun Run(const std::vector<std::string>& handOver, F check) {
  TRun run;
  if (!Needed()) {
    run.Values = check();
    return run;
  }
  for (const std::string& path : handOver) {
    run.Error = detail::HandOver(path);
    if (!run.Error.empty()) {
      run.Unavailable = run.Error.rfind(detail::kUnavailable, 0) == 0;
      return run;
    }
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    run.Error = detail::Failed("pipe");
    return run;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    run.Error = detail::Failed("fork");
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  if (pid == 0) {
    ::close(fds[0]);
    detail::Child(fds[1], check);
  }
  ::close(fds[1]);
  std::string data;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::vector<std::string> parts;
  if (WIFSIGNALED(status)) {
    run.Error = "the unprivileged child died of signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !detail::Unpack(data, parts) ||
             parts.empty()) {
    run.Error = "the unprivileged child sent back no result";
  } else {
    run.Error = std::move(parts.front());
    run.Values.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    run.Unavailable = run.Error.rfind(detail::kUnavailable, 0) == 0;
  }
  return run;
}

}  // namespace unprivileged
