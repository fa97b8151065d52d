#include "platform/sys/program_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/file.h"
#include "platform/sys/names.h"

namespace sys {

std::string ProgramPath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<std::size_t>(n));
  return ShortFormPath(DisplayPath(buf), kMaxPathText);
}

namespace {

bool Writable(const std::string& disk) {
  struct stat st {};
  return ::stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(disk.c_str(), W_OK | X_OK) == 0;
}

// A directory where nobody but the user can put, replace or remove a file:
// the user's own, with neither the group nor others allowed to write. In any
// other (a shared 1777 directory, a group's) another user could read the
// history, plant names or make the state the user's own.
bool OwnedAndPrivate(const std::string& disk) {
  struct stat st {};
  return ::stat(disk.c_str(), &st) == 0 && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && Writable(disk);
}

// mkdir -p, every new directory 0700; 0 when the last one exists at the
// end and is the user's alone (an existing one of the user's that others
// may write is made private), else the errno of the failed mkdir, or -1 for
// a directory that stays another's or open to others.
int MakeDirectories(const std::string& disk) {
  for (std::size_t i = 1; i <= disk.size(); ++i) {
    if (i < disk.size() && disk[i] != '/') continue;
    std::string part = disk.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st {};
  if (::stat(disk.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  if (st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) ::chmod(disk.c_str(), 0700);
  return OwnedAndPrivate(disk) ? 0 : -1;
}

// An installed program: bin/ beside share/kalipson, where cmake --install
// puts them; its state is the user's, not its directory's.
bool InstalledLayout(const std::string& disk) {
  struct stat st {};
  return ::stat((disk + "/../share/kalipson").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A state file already beside the program: a portable copy keeps it there.
bool StateFileBeside(const std::string& disk) {
  struct stat st {};
  return ::lstat((disk + "/KALIPSON.DAT").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// $HOME, else the home directory the password database gives (cron and
// service managers may start a program without HOME).
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  const passwd* pw = ::getpwuid(::geteuid());
  if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

}  // namespace

TStateDirChoice ChooseStateDirectory(std::string_view programDir, bool make) {
  TStateDirChoice choice;
  // Room for the '/' that joins the file name, which a text would cut.
  std::string dir = ShortFormPath(programDir, kMaxPathText - 1);
  if (!dir.empty()) {
    const std::string disk = ResolvePath(dir);
    if (OwnedAndPrivate(disk) && (StateFileBeside(disk) || !InstalledLayout(disk))) {
      choice.Directory = dir;
      return choice;
    }
  }
  std::string base;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (std::string home = HomeDirectory(); !home.empty()) {
    base = home + "/.local/state";
  }
  // No directory of the user's own: none at all rather than one that others
  // may read and write.
  if (base.empty()) {
    choice.Problem = TStateDirProblem::NoHome;
    return choice;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string state = base + "/kalipson";
  const std::string shown = ShortFormPath(DisplayPath(state), kMaxPathText - 1);
  if (!make) {
    choice.Directory = shown;
    return choice;
  }
  if (const int err = MakeDirectories(state); err != 0) {
    choice.Tried = shown;
    choice.Problem = err < 0 ? TStateDirProblem::NotPrivate : TStateDirProblem::CannotMake;
    choice.Error = err < 0 ? 0 : DosErrorOf(err);
    return choice;
  }
  choice.Directory = shown;
  return choice;
}

std::string StateFileDirectory(std::string_view programDir) {
  return ChooseStateDirectory(programDir).Directory;
}

}  // namespace sys
