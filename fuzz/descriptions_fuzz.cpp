// Any bytes as description files and as a book's first lines: the scan
// never crashes, lists each book once, and keeps every description within
// 80 bytes.
//
// Input: two length bytes split the rest into NOTES.BBS, C.TXT and
// DESCRIPT.ION (in that order).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "library/book_lists.h"
#include "library/directory_scan.h"

namespace {

void Write(const std::string& path, std::string_view bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// A directory of its own, made once: books of every kind of name.
std::string BookDir() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  std::string dir = std::string(base) + "kp_descriptions_fuzz_" + std::to_string(getpid()) + "/";
  mkdir(dir.c_str(), 0700);
  Write(dir + "A.TXT", "First line\r\n\r\nSecond\r\n");
  Write(dir + "b.txt", "");
  Write(dir + "War and Peace.txt", "War\r\n");
  Write(dir + "\xd0\x9a\xd0\x9d\xd0\x98\xd0\x93\xd0\x90.TXT", "\xd0\x9a\r\n");  // a Cyrillic name
  mkdir((dir + "SUB.TXT").c_str(), 0700);                                       // neither is a book
  mkfifo((dir + "PIPE.TXT").c_str(), 0600);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = BookDir();
  if (size < 2) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t bbs = std::min<std::size_t>(data[0] * 4u, rest.size());
  const std::size_t book = std::min<std::size_t>(data[1] * 4u, rest.size() - bbs);
  Write(dir + "NOTES.BBS", rest.substr(0, bbs));
  Write(dir + "C.TXT", rest.substr(bbs, book));
  Write(dir + "DESCRIPT.ION", rest.substr(bbs + book));

  TScanSettings settings;
  settings.CurrentDir = dir;
  settings.BookMasks = "*.TXT;*.*;C.TXT";
  settings.DescriptionMasks = "*.BBS;DESCRIPT.ION";
  settings.UseLongNames = (data[0] & 1) != 0;
  ScanDirectory(settings);
  // Every regular file, once each, in order.
  if (FileList.Count() != 7) __builtin_trap();
  for (int i = 0; i < FileList.Count(); ++i) {
    const TFileEntry* entry = FileList.At(i);
    if (entry == nullptr || entry->Description.size() > 80 || entry->FileName.size() > 12) __builtin_trap();
    if (i > 0 && !(FileList.At(i - 1)->FileName < entry->FileName)) __builtin_trap();
  }
  FileList.FreeAll();
  return 0;
}
