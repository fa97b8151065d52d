#include "platform/screen/curses/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/screen/frame_diff.h"
#include "platform/screen/input_decoder.h"
#include "platform/screen/keys.h"
#include "platform/sys/cp866.h"

namespace {

// Modes we switch on ourselves: mouse drag reports, the SGR mouse form,
// xterm's meta-sends-escape (without it xterm loses Alt).
constexpr std::string_view kEnterModes = "\033[?1002h\033[?1006h\033[?1036h";
constexpr std::string_view kLeaveModes = "\033[?1006l\033[?1002l\033[?1036l";

// State the signal handlers use: plain data only, set up before they are
// installed.
volatile std::sig_atomic_t g_active = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wakeRead = -1;
int g_wakeWrite = -1;
termios g_savedTermios{};
bool g_haveTermios = false;
// What a crash writes to put the terminal back: our modes off, normal
// attributes, the cursor shown, the normal screen (from terminfo).
char g_crashReset[512];
std::size_t g_crashResetLength = 0;

constexpr std::array<int, 3> kTerminateSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal went away: nothing more to do
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Wake() {
  if (g_wakeWrite >= 0) {
    char b = 0;
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(g_wakeWrite, &b, 1);
    errno = saved;
  }
}

extern "C" void OnTerminate(int) {
  RequestTermination();
  Wake();
}

extern "C" void OnResize(int) {
  g_resized = 1;
  Wake();
}

// Async-safe: write() and tcsetattr() only, then the signal goes on with
// its default action (SA_RESETHAND has put it back).
extern "C" void OnCrash(int sig) {
  if (g_active) {
    g_active = 0;
    WriteAll(STDOUT_FILENO, g_crashReset, g_crashResetLength);
    if (g_haveTermios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
  }
  raise(sig);
}

// tigetstr gives (char*)-1 for a name that is no string capability.
bool IsCapability(const char* s) { return s != nullptr && reinterpret_cast<std::intptr_t>(s) != -1; }

// A terminfo string without its padding ("$<5>"), appended to the crash
// reset; absent capabilities add nothing.
void AppendCapability(const char* name) {
  const char* s = tigetstr(name);
  if (!IsCapability(s)) return;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      while (*s && *s != '>') ++s;
      if (!*s) break;
      continue;
    }
    if (g_crashResetLength + 1 < sizeof g_crashReset) g_crashReset[g_crashResetLength++] = *s;
  }
}

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The curses colour of a PC colour (0..15).
int CursesColour(int pc) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc & 7] + ((pc & 8) ? 8 : 0);
}

// Attributes as curses constants, computed where the curses macros' casts
// are allowed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
const attr_t kBold = A_BOLD;
const attr_t kBlink = A_BLINK;
const attr_t kReverse = A_REVERSE;
const attr_t kUnderline = A_UNDERLINE;
const attr_t kNormal = A_NORMAL;
#pragma GCC diagnostic pop

TCursesTerminal* g_open = nullptr;

extern "C" void ShutdownAtExit() {
  if (g_open != nullptr) g_open->Shutdown();
}

}  // namespace

struct TCursesTerminal::TImpl {
  SCREEN* Screen = nullptr;
  TInputDecoder Decoder;
  TFrameDiff Diff;
  TFlushCounts Last;
  int ColourCount = 0;  // 16, 8 or 0
  // Curses attributes and pair of each PC attribute.
  std::array<attr_t, 256> Attrs{};
  std::array<int, 256> Pairs{};
  bool CursorShown = false;
  bool InputClosed = false;
  struct sigaction OldTerminate[kTerminateSignals.size()]{};
  struct sigaction OldCrash[kCrashSignals.size()]{};
  struct sigaction OldResize {};
  struct sigaction OldPipe {};

  void SetUpColours();
  void LearnTerminfoKeys();
  void InstallSignals();
  void RestoreSignals();
  void FollowResize();
};

// Pairs are numbered so that the PC's normal light grey on black is pair 0,
// the pair curses erases with: pair = combination ^ 7.
void TCursesTerminal::TImpl::SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    ColourCount = 16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    ColourCount = 8;
  } else {
    return;
  }
  int combinations = ColourCount * ColourCount;
  for (int pair = 1; pair < combinations; ++pair) {
    int combination = pair ^ 7;
    init_extended_pair(pair, CursesColour(combination % ColourCount),
                       CursesColour(combination / ColourCount));
  }
}

void TCursesTerminal::TImpl::LearnTerminfoKeys() {
  struct TCap {
    const char* Name;
    std::uint16_t Code;
  };
  static constexpr TCap kCaps[] = {
      {"kf1", kbF1},     {"kf2", kbF2},     {"kf3", kbF3},        {"kf4", kbF4},    {"kf5", kbF5},
      {"kf6", kbF6},     {"kf7", kbF7},     {"kf8", kbF8},        {"kf9", kbF9},    {"kf10", kbF10},
      {"kf11", kbF11},   {"kf12", kbF12},   {"kcbt", kbShiftTab}, {"kich1", kbIns}, {"kdch1", kbDel},
      {"khome", kbHome}, {"kend", kbEnd},   {"kpp", kbPgUp},      {"knp", kbPgDn},  {"kcuu1", kbUp},
      {"kcud1", kbDown}, {"kcub1", kbLeft}, {"kcuf1", kbRight},
  };
  for (const TCap& c : kCaps) {
    const char* s = tigetstr(c.Name);
    if (IsCapability(s)) Decoder.AddSequence(s, c.Code);
  }
}

void TCursesTerminal::TImpl::InstallSignals() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminate;
  for (std::size_t i = 0; i < kTerminateSignals.size(); ++i)
    sigaction(kTerminateSignals[i], &sa, &OldTerminate[i]);
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &OldResize);
  sa.sa_handler = OnCrash;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &sa, &OldCrash[i]);
  sa.sa_handler = SIG_IGN;
  sa.sa_flags = 0;
  sigaction(SIGPIPE, &sa, &OldPipe);
}

void TCursesTerminal::TImpl::RestoreSignals() {
  for (std::size_t i = 0; i < kTerminateSignals.size(); ++i)
    sigaction(kTerminateSignals[i], &OldTerminate[i], nullptr);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &OldCrash[i], nullptr);
  sigaction(SIGWINCH, &OldResize, nullptr);
  // SIGPIPE stays ignored: a write to a vanished terminal during the rest of
  // the shut-down (the state file is written after this) must not kill us.
}

void TCursesTerminal::TImpl::FollowResize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  Decoder.SetScreenSize({COLS, LINES});
}

std::unique_ptr<TCursesTerminal> TCursesTerminal::Open(std::string* error) {
  auto fail = [error](const char* why) -> std::unique_ptr<TCursesTerminal> {
    if (error) *error = why;
    return nullptr;
  };
  if (g_open != nullptr) return fail("the terminal is open already");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return fail("standard input and output must be a terminal");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return fail("TERM is not set");

  // The glyphs are Unicode and the keyboard is read as UTF-8; a terminal in
  // the C locale gets the UTF-8 form of it rather than question marks.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
    std::setlocale(LC_CTYPE, "en_US.UTF-8");

  auto impl = std::make_unique<TImpl>();
  g_haveTermios = tcgetattr(STDIN_FILENO, &g_savedTermios) == 0;
  impl->Screen = newterm(nullptr, stdout, stdin);
  if (impl->Screen == nullptr) return fail("unknown terminal type (TERM)");

  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    endwin();
    delscreen(impl->Screen);
    return fail("cannot make a pipe");
  }
  for (int fd : pipeFds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_wakeRead = pipeFds[0];
  g_wakeWrite = pipeFds[1];

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the decoder reads the raw bytes
  intrflush(stdscr, FALSE);
  curs_set(0);
  impl->SetUpColours();
  impl->LearnTerminfoKeys();
  impl->Decoder.SetScreenSize({COLS, LINES});

  g_crashResetLength = 0;
  for (char c : kLeaveModes) g_crashReset[g_crashResetLength++] = c;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmcup");

  erase();
  refresh();
  WriteAll(STDOUT_FILENO, kEnterModes.data(), kEnterModes.size());
  impl->InstallSignals();
  g_active = 1;

  auto terminal = std::unique_ptr<TCursesTerminal>(new TCursesTerminal(std::move(impl)));
  g_open = terminal.get();
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(ShutdownAtExit) == 0;
  return terminal;
}

TCursesTerminal::TCursesTerminal(std::unique_ptr<TImpl> impl) : impl_(std::move(impl)) {
  for (int a = 0; a < 256; ++a) {
    int fg = a & 15;
    int bg = a >> 4;
    attr_t attrs = kNormal;
    int pair = 0;
    switch (impl_->ColourCount) {
      case 16:
        pair = a ^ 7;
        break;
      case 8:
        pair = (((bg & 7) << 3) | (fg & 7)) ^ 7;
        if (fg & 8) attrs |= kBold;
        if (bg & 8) attrs |= kBlink;
        break;
      default:
        // No colours: what a monochrome adapter shows.
        if ((bg & 7) != 0 && (fg & 7) == 0)
          attrs |= kReverse;
        else if ((fg & 7) == 1 && (bg & 7) == 0)
          attrs |= kUnderline;
        if (fg & 8) attrs |= kBold;
        if (bg & 8) attrs |= kBlink;
        break;
    }
    impl_->Attrs[static_cast<std::size_t>(a)] = attrs;
    impl_->Pairs[static_cast<std::size_t>(a)] = pair;
  }
}

TCursesTerminal::~TCursesTerminal() { Shutdown(); }

TPoint TCursesTerminal::Size() const { return {COLS, LINES}; }

TScreenMode TCursesTerminal::Mode() const {
  return has_colors() ? TScreenMode::Colour : TScreenMode::Monochrome;
}

int TCursesTerminal::Colours() const { return impl_->ColourCount; }

TFlushCounts TCursesTerminal::LastFlushCounts() const { return impl_->Last; }

void TCursesTerminal::Flush(const TCellBuffer& screen, TPoint cursor, bool cursorVisible) {
  if (!g_active) return;
  TImpl& m = *impl_;
  m.Last = m.Diff.Apply(screen, COLS, LINES, [&m](int x, int y, const TCell& c) {
    // Every byte goes out as its glyph, never raw.
    wchar_t glyph[2] = {static_cast<wchar_t>(cp866::GlyphOf(c.Ch)), L'\0'};
    int pair = m.Pairs[c.Attr];
    cchar_t cell;
    setcchar(&cell, glyph, m.Attrs[c.Attr], static_cast<NCURSES_PAIRS_T>(pair & 0x7FFF), &pair);
    mvadd_wch(y, x, &cell);
  });
  bool show = cursorVisible && cursor.X >= 0 && cursor.Y >= 0 && cursor.X < COLS && cursor.Y < LINES;
  if (show != m.CursorShown) {
    curs_set(show ? 1 : 0);
    m.CursorShown = show;
  }
  if (show) move(cursor.Y, cursor.X);
  refresh();
}

void TCursesTerminal::Invalidate() {
  impl_->Diff.Reset();
  if (!g_active) return;
  erase();
  clearok(curscr, TRUE);
}

bool TCursesTerminal::GetEvent(TEvent& event, int timeoutMs) {
  TImpl& m = *impl_;
  if (!g_active) return false;
  std::int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    if (TerminationRequested()) return false;
    if (g_resized) {
      g_resized = 0;
      m.FollowResize();
      Invalidate();
      event = TEvent();
      event.What = evResize;
      return true;
    }
    if (m.Decoder.Next(event)) return true;

    std::int64_t now = NowMs();
    int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, deadline - now));
    int release = m.Decoder.MsUntilRelease(now);
    if (release >= 0 && (wait < 0 || release < wait)) wait = release;

    pollfd fds[2] = {{g_wakeRead, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int count = m.InputClosed ? 1 : 2;
    int ready = poll(fds, static_cast<nfds_t>(count), wait);
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      char drain[64];
      while (::read(g_wakeRead, drain, sizeof drain) > 0) {
      }
    }
    if (ready > 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      char buffer[4096];
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        m.Decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal closed: end as Quit does.
        m.InputClosed = true;
        RequestTermination();
      }
    }
    m.Decoder.Tick(NowMs());
    if (m.Decoder.Next(event)) return true;
    if (timeoutMs >= 0 && NowMs() >= deadline) return false;
  }
}

void TCursesTerminal::Shutdown() {
  if (g_open != this || !g_active) return;
  TImpl& m = *impl_;
  g_active = 0;
  WriteAll(STDOUT_FILENO, kLeaveModes.data(), kLeaveModes.size());
  curs_set(1);
  endwin();
  delscreen(m.Screen);
  m.Screen = nullptr;
  if (g_haveTermios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
  m.RestoreSignals();
  ::close(g_wakeRead);
  ::close(g_wakeWrite);
  g_wakeRead = g_wakeWrite = -1;
  g_open = nullptr;
}
