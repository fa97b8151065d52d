// A small program on the real terminal for curses_terminal_test: it draws
// all 256 CP866 glyphs and writes every event it gets to a log file.
//   curses_probe LOG        ends on Alt-X or a termination request
//   curses_probe LOG abort  aborts on the key 'c' (a crash)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/screen/curses/curses_terminal.h"
#include "platform/screen/keys.h"
#include "platform/text/cp866.h"

namespace {
void Put(TCellBuffer& b, int x, int y, std::string_view s, std::uint8_t attr) {
  for (char c : s) {
    if (b.Inside(x, y)) b.At(x, y) = TCell{static_cast<std::uint8_t>(c), attr};
    ++x;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) return 2;
  bool crash = argc > 2 && std::string(argv[2]) == "abort";
  std::string error;
  auto term = TCursesTerminal::Open(&error);
  if (!term) {
    std::fprintf(log, "error %s\n", error.c_str());
    return 1;
  }
  std::fprintf(log, "pid %d colours %d\n", static_cast<int>(getpid()), term->Colours());
  std::fflush(log);
  TCellBuffer screen;
  for (;;) {
    TPoint size = term->Size();
    screen.Resize(size.X, size.Y);
    for (int i = 0; i < 256; ++i) screen.At(i % 32, i / 32) = TCell{static_cast<std::uint8_t>(i), 0x1F};
    Put(screen, 0, 8, "Привет, мир"_866, 0x4E);
    Put(screen, 0, 9, "size " + std::to_string(size.X) + "x" + std::to_string(size.Y), 0x07);
    term->Flush(screen, {0, 0}, false);
    std::fprintf(log, "flush %ld %ld\n", term->LastFlushCounts().Written, term->LastFlushCounts().Skipped);
    std::fflush(log);

    TEvent e;
    if (!term->GetEvent(e, -1)) {
      if (TerminationRequested()) break;
      continue;
    }
    if (e.What == evKeyDown) {
      std::fprintf(log, "key %04X\n", e.KeyDown.KeyCode);
      if (crash && e.KeyDown.CharCode() == 'c') std::abort();
      if (e.KeyDown.KeyCode == kbAltX) break;
    } else if (e.What == evResize) {
      std::fprintf(log, "resize %dx%d\n", term->Size().X, term->Size().Y);
    } else if (e.What & evMouse) {
      std::fprintf(log, "mouse %04X %d %d %d\n", e.What, e.Mouse.Where.X, e.Mouse.Where.Y, e.Mouse.Buttons);
    }
    std::fflush(log);
  }
  term->Shutdown();
  std::fprintf(log, "end%s\n", TerminationRequested() ? " terminated" : "");
  std::fclose(log);
  return 0;
}
