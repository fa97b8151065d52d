#include "platform/sys/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/sys/file.h"
#include "platform/text/cp866.h"

namespace sys {

std::string GetCurrentDir() {
  std::string buf(4096, '\0');
  // Doubles the buffer while the path does not fit; a failure at 2 MiB, or an error other than
  // ERANGE, gives the root.
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1U << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(buf.find('\0'));
  std::string shown = DisplayPath(buf);
  if (shown.empty() || shown.back() != '/') shown += '/';
  // A text holds 255 bytes; a longer directory is held in its short form.
  return ShortFormPath(shown, kMaxPathText);
}

DosCode SetCurrentDir(std::string_view path) {
  if (path.empty()) return 3;
  std::string disk = ResolvePath(path);
  if (::chdir(disk.c_str()) != 0) return errno == ENOENT || errno == ENOTDIR ? 3 : DosErrorOf(errno);
  return 0;
}

std::vector<std::string> ListSubdirectories(std::string_view dir) {
  std::vector<std::string> out;
  std::string disk = dir.empty() ? std::string() : ResolvePath(dir);
  if (!disk.empty() && disk.back() != '/') disk += '/';
  DosCode err = 0;
  auto names = DirectoryNames(disk, err);
  if (!names) return out;
  for (const auto& e : names->Entries()) {
    struct stat st {};
    // stat follows symbolic links, so a link to a directory is listed too.
    if (::stat((disk + e.DiskName).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // The real name where CP866 can show it; else the short name, which
    // opens again where a name with "?" would not.
    std::string shown = DisplayName(e.DiskName);
    out.push_back(cp866::ToUtf8(shown) == e.DiskName ? shown : e.ShortName);
  }
  std::sort(out.begin(), out.end());
  return out;
}

DosCode ListingError(std::string_view dir) {
  const std::string disk = dir.empty() ? std::string(".") : ResolvePath(dir);
  DIR* d = ::opendir(disk.c_str());
  if (d == nullptr) return errno == ENOENT || errno == ENOTDIR ? 3 : DosErrorOf(errno);
  ::closedir(d);
  return 0;
}

void TDirSearch::TDirFd::Open(const std::string& disk) {
  Close();
  fd_ = ::open(disk.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void TDirSearch::TDirFd::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

DosCode TDirSearch::First(std::string_view pattern, std::uint16_t attrMask, bool longNames,
                          TFoundEntry& found) {
  names_.reset();
  pos_ = 0;
  attrMask_ = attrMask;
  longNames_ = longNames;
  std::size_t slash = pattern.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash + 1);
  mask_ = std::string(slash == std::string_view::npos ? pattern : pattern.substr(slash + 1));
  if (dir.empty()) {
    diskDir_.clear();
  } else if (dir == "/") {
    diskDir_.assign(1, '/');  // not = "/": gcc 12 warns falsely (-Wrestrict)
  } else {
    diskDir_ = ResolvePath(dir.substr(0, dir.size() - 1)) + "/";
  }
  if (mask_.empty()) return 2;
  plainMask_ = mask_.find_first_of("*?") == std::string::npos;
  if (plainMask_) {
    // A directory that cannot be listed: an exact name needs no listing.
    const std::string diskName = DiskPath(mask_);
    struct stat st {};
    if (::lstat((diskDir_ + diskName).c_str(), &st) == 0 &&
        ::access(diskDir_.empty() ? "." : diskDir_.c_str(), R_OK) != 0)
      KnowExactName(diskDir_, diskName);
  }
  DosCode err = 0;
  names_ = DirectoryNames(diskDir_, err);
  if (!names_) return err;
  // Each entry's status is asked relative to the directory, not by a path
  // walked again for every name.
  dirFd_.Open(diskDir_.empty() ? "." : diskDir_);
  DosCode r = Next(found);
  return r == 18 ? 2 : r;
}

DosCode TDirSearch::Next(TFoundEntry& found) {
  if (!names_) return 18;
  const auto& entries = names_->Entries();
  while (pos_ < entries.size()) {
    const TNameEntry& e = entries[pos_++];
    if (e.ShortName.empty()) continue;
    // Masks match the real name; a generated short name only when asked for
    // by itself, so "*.TXT" lists neither "book.txt~" nor "#book.txt#".
    const std::string& real = e.LongName.empty() ? e.ShortName : e.LongName;
    if (!MatchesMask(mask_, real) && !(plainMask_ && MatchesMask(mask_, e.ShortName))) continue;
    struct stat st {};
    const int at = dirFd_.Fd() >= 0 ? ::fstatat(dirFd_.Fd(), e.DiskName.c_str(), &st, 0)
                                    : ::stat((diskDir_ + e.DiskName).c_str(), &st);
    if (at != 0) continue;
    std::uint16_t attr = 0;
    if (S_ISDIR(st.st_mode)) {
      attr = faDirectory;
    } else if (S_ISREG(st.st_mode)) {
      attr = faArchive;
    } else {
      continue;
    }
    if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
    if (e.DiskName.front() == '.') attr |= faHidden;
    if ((attr & (faHidden | faSystem | faDirectory) & ~attrMask_) != 0) continue;
    found.ShortName = e.ShortName;
    found.LongName = longNames_ ? e.LongName : std::string();
    found.Attr = attr;
    found.Size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }
  dirFd_.Close();
  return 18;
}

}  // namespace sys
