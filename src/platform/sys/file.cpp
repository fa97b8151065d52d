/*
 * Wraps POSIX file calls and turns their errno values into DOS error codes. A TFile owns one
 * descriptor, -1 when closed: opening or creating closes the one held before, moving hands it
 * over, and the destructor closes it. Failed reads, writes, seeks, flushes and closes also leave
 * their code in last_error_, which success in them does not reset. The path functions work on
 * names, without a TFile.
 */
#include "platform/sys/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/sys/names.h"
#include "platform/text/cp866.h"

namespace sys {

DosCode DosErrorOf(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    default:
      // A full disk, ENOSPC, is 28 on Linux and so gives 128.
      return static_cast<DosCode>(100 + err);
  }
}

TFile::~TFile() { Close(); }

TFile::TFile(TFile&& other) noexcept : fd_(other.fd_), last_error_(other.last_error_) { other.fd_ = -1; }

// Without the self check, Close would drop the descriptor that is to be kept. The source is left
// at -1, so its destructor cannot close the same descriptor again.
TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    last_error_ = other.last_error_;
    other.fd_ = -1;
  }
  return *this;
}

DosCode TFile::OpenRead(std::string_view path) {
  Close();
  // The path as written is what resolving gives whenever it exists; only
  // when it cannot be opened is it resolved (a scan opens thousands).
  const std::string plain = DiskPath(path);
  const DosCode first = OpenReadAt(AT_FDCWD, plain);
  if (first == 0) return 0;
  const std::string disk = ResolvePath(path);
  // When resolving changes nothing, a second open would only repeat the failure, so the first code
  // stands.
  return disk == plain ? first : OpenReadAt(AT_FDCWD, disk);
}

DosCode TFile::OpenReadAt(int dirFd, std::string_view name) {
  Close();
  const std::string disk(name);
  // O_NONBLOCK so that a FIFO named like a book cannot hang the open. A
  // file of a directory held open is one of the program's own: never a link.
  const int follow = dirFd == AT_FDCWD ? 0 : O_NOFOLLOW;
  int fd = ::openat(dirFd, disk.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | follow);
  if (fd < 0) return last_error_ = DosErrorOf(errno);
  struct stat st {};
  // A directory can be opened read-only, so the type has to be checked; asking the descriptor, not
  // the name, checks the very file that was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return last_error_ = 5;
  }
  // O_NONBLOCK is the only status flag the open set: clearing them all
  // clears it, in one call (a scan opens thousands of books).
  ::fcntl(fd, F_SETFL, 0);
  fd_ = fd;
  return last_error_ = 0;
}

DosCode TFile::Create(std::string_view path) {
  Close();
  std::string disk = ResolvePath(path);
  int fd = ::open(disk.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return last_error_ = DosErrorOf(errno);
  fd_ = fd;
  return last_error_ = 0;
}

// Short reads are repeated, so a count below n means the end of the file. An error gives -1 even
// after some bytes have arrived.
std::int64_t TFile::Read(void* buf, std::size_t n) {
  if (fd_ < 0) {
    last_error_ = 6;  // invalid handle
    return -1;
  }
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      last_error_ = DosErrorOf(errno);
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(done);
}

std::string TFile::ReadWhole(std::int64_t max) {
  const std::int64_t size = Size();
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(std::min(size, max)), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const std::int64_t n = Read(text.data() + got, text.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // The file may have shrunk since Size was asked; without the cut the text would end in zero
  // bytes.
  text.resize(got);
  return text;
}

// A short write goes on with the rest. After an error, part of the data may already be in the
// file.
DosCode TFile::Write(const void* buf, std::size_t n) {
  if (fd_ < 0) return last_error_ = 6;
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return last_error_ = DosErrorOf(errno);
    }
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

DosCode TFile::Seek(std::int64_t offset) {
  if (fd_ < 0) return last_error_ = 6;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return last_error_ = DosErrorOf(errno);
  return 0;
}

std::int64_t TFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

DosCode TFile::Flush() {
  if (fd_ < 0) return last_error_ = 6;
  // fsync gives EINVAL for a descriptor that does not support syncing, which counts as success
  // here.
  if (::fsync(fd_) != 0 && errno != EINVAL) return last_error_ = DosErrorOf(errno);
  return 0;
}

DosCode TFile::Close() {
  if (fd_ < 0) return 0;
  int r = ::close(fd_);
  // Forgotten even when close fails: Linux has freed the number by then, and closing it again
  // could hit another file.
  fd_ = -1;
  if (r != 0) return last_error_ = DosErrorOf(errno);
  return 0;
}

std::string DiskPath(std::string_view path) { return cp866::ToUtf8(path); }

DosCode GetFileAttr(std::string_view path, std::uint16_t& attr) {
  attr = 0;
  struct stat st {};
  if (path.empty() || ::stat(ResolvePath(path).c_str(), &st) != 0)
    return path.empty() ? 2 : DosErrorOf(errno);
  if (S_ISDIR(st.st_mode)) {
    attr = faDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attr = faArchive;
  } else {
    attr = faDevice;
  }
  // This is the owner's write bit, not whether this process may write: a directory of mode 0555
  // gets 0x10 | 0x01 = 0x11.
  if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  return 0;
}

// An existing target file is replaced. A move to another file system fails with EXDEV, 18 on
// Linux, and gives 118.
DosCode RenameFile(std::string_view from, std::string_view to) {
  if (std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) != 0) return DosErrorOf(errno);
  return 0;
}

// unlink refuses a directory with EISDIR or EPERM, and both give 5.
DosCode RemoveFile(std::string_view path) {
  if (::unlink(ResolvePath(path).c_str()) != 0) return DosErrorOf(errno);
  return 0;
}

}  // namespace sys
