// Any bytes as a state file: loading never crashes, never keeps more
// palette or history than fits, and leaves a list that can be saved again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "library/book_lists.h"
#include "library/state_file.h"

namespace {
// In memory when it can be: the safe save flushes to the disk every run.
std::string TempPath(const char* what) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
  return std::string(dir) + "kp_state_fuzz_" + what + "_" + std::to_string(getpid());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (RegisterLibraryTypes(), true);
  (void)registered;
  static const std::string in = TempPath("in");
  static const std::string out = TempPath("out");
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TStateSettings settings;
  settings.Palette = std::string(kPaletteSize, '\x07');
  LoadState(in, settings);
  if (settings.Palette.size() > kPaletteSize || settings.History.size() > kHistorySize) __builtin_trap();
  for (std::size_t i = 0; i < RecentBooks.Count(); ++i)
    if (RecentBooks.At(i) == nullptr || RecentBooks.At(i)->Bookmarks == nullptr) __builtin_trap();
  // Each input is a run of its own: no earlier output to merge with.
  std::remove(out.c_str());
  if (!SaveState(out, settings)) __builtin_trap();
  TStateSettings again;
  if (LoadState(out, again) != TStateLoad::Loaded) __builtin_trap();
  RecentBooks.FreeAll();
  return 0;
}
