#include "platform/screen/curses/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <map>
#include <optional>
#include <utility>

#include "platform/screen/cell_style.h"
#include "platform/screen/colour_choice.h"
#include "platform/screen/frame_diff.h"
#include "platform/screen/glyph_fallback.h"
#include "platform/screen/input_decoder.h"
#include "platform/screen/keys.h"
#include "platform/screen/pc_colours.h"
#include "platform/screen/program_signals.h"
#include "platform/sys/charset.h"
#include "platform/sys/console_text.h"
#include "platform/text/cp866.h"

namespace {

// Modes we switch on ourselves: mouse drag reports, the SGR mouse form,
// xterm's meta-sends-escape (without it xterm loses Alt).
constexpr std::string_view kEnterModes = "\033[?1002h\033[?1006h\033[?1036h";
constexpr std::string_view kLeaveModes = "\033[?1006l\033[?1002l\033[?1036l";

// State the signal handlers use: plain data only, set up before they are
// installed.
volatile std::sig_atomic_t g_active = 0;
int g_wakeRead = -1;
int g_wakeWrite = -1;
termios g_savedTermios{};
bool g_haveTermios = false;
// What a crash writes to put the terminal back: our modes off, the
// terminal's own colours, normal attributes, the cursor shown, the normal
// screen (from terminfo).
char g_crashReset[1024];
std::size_t g_crashResetLength = 0;
// The terminal's "give back your own colours" string, without padding.
char g_originalColours[256];
std::size_t g_originalColoursLength = 0;

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal went away: nothing more to do
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void WriteAll(std::string_view s) { WriteAll(STDOUT_FILENO, s.data(), s.size()); }

extern "C" void Wake() {
  if (g_wakeWrite >= 0) {
    char b = 0;
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(g_wakeWrite, &b, 1);
    errno = saved;
  }
}

// Async-safe: write() and tcsetattr() only.
extern "C" void RestoreAfterCrash() {
  if (g_active) {
    g_active = 0;
    WriteAll(STDOUT_FILENO, g_crashReset, g_crashResetLength);
    if (g_haveTermios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
  }
}

// tigetstr gives (char*)-1 for a name that is no string capability.
bool IsCapability(const char* s) { return s != nullptr && reinterpret_cast<std::intptr_t>(s) != -1; }

// A terminfo string without its padding ("$<5>"), appended to a buffer;
// absent capabilities add nothing.
void AppendCapability(const char* name, char* buffer, std::size_t size, std::size_t& length) {
  const char* s = tigetstr(name);
  if (!IsCapability(s)) return;
  for (; *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      while (*s && *s != '>') ++s;
      if (!*s) break;
      continue;
    }
    if (length + 1 < size) buffer[length++] = *s;
  }
}

void AppendToCrashReset(std::string_view s) {
  for (char c : s)
    if (g_crashResetLength + 1 < sizeof g_crashReset) g_crashReset[g_crashResetLength++] = c;
}

std::int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Attributes as curses constants, computed where the curses macros' casts
// are allowed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
const attr_t kBold = A_BOLD;
const attr_t kBlink = A_BLINK;
const attr_t kReverse = A_REVERSE;
const attr_t kUnderline = A_UNDERLINE;
const attr_t kDim = A_DIM;
const attr_t kNormal = A_NORMAL;
const attr_t kLineDrawing = A_ALTCHARSET;
#pragma GCC diagnostic pop

TCursesTerminal* g_open = nullptr;

extern "C" void ShutdownAtExit() {
  if (g_open != nullptr) g_open->Shutdown();
}

// The colours through curses; the terminal's own come back by its "oc"
// string, written directly so that it also works outside curses.
class TCursesColourPort : public TColourPort {
 public:
  explicit TCursesColourPort(const int& colours) : colours_(colours) {}
  bool CanChangeAndRestore() const override { return can_change_color() && g_originalColoursLength > 0; }
  int Colours() const override { return colours_; }
  void SetColour(int cursesColour, TRgb rgb) override {
    init_extended_color(cursesColour, rgb.R, rgb.G, rgb.B);
  }
  void RestoreColours() override { WriteAll(STDOUT_FILENO, g_originalColours, g_originalColoursLength); }

 private:
  const int& colours_;
};

}  // namespace

struct TCursesTerminal::TImpl {
  SCREEN* Screen = nullptr;
  TInputDecoder Decoder;
  TFrameDiff Diff;
  TFlushCounts Last;
  int ColourCount = 0;  // 16, 8 or 0
  TColourModel Model = TColourModel::Mono;
  TCursesColourPort ColourPort{ColourCount};
  TPcColours PcColours{ColourPort};
  // The keyboard's bytes in a locale that is not UTF-8 become UTF-8 first.
  std::optional<sys::TCharsetConverter> Keyboard;
  // Curses attributes and pair of each PC attribute.
  std::array<attr_t, 256> Attrs{};
  std::array<int, 256> Pairs{};
  // What each CP866 byte goes out as, and A_ALTCHARSET for a glyph the
  // locale's character set lacks that has a line-drawing form.
  std::array<wchar_t, 256> Glyphs{};
  std::array<attr_t, 256> GlyphAttrs{};
  bool CursorShown = false;
  bool InputClosed = false;

  void SetUpColours();
  void SetUpGlyphs(bool utf8);
  void LearnTerminfoKeys();
  void FollowResize();
  void EnterModes();
  void LeaveModes();
  void Suspend(bool wholeGroup);
  void Feed(std::string_view bytes);
};

// The colour model, then the curses attributes and pair of every PC
// attribute: one pair for each pair of terminal colours in use, the one of
// the PC's normal light grey on black being pair 0, the pair curses erases
// with.
void TCursesTerminal::TImpl::SetUpColours() {
  Model = TColourModel::Mono;
  ColourCount = 0;
  // Any value asks for no colour: https://no-color.org gives an empty one
  // no meaning, and a user who sets the variable at all means it.
  if (std::getenv("NO_COLOR") == nullptr && has_colors() && start_color() != ERR) {
    const bool pc = ColourPort.CanChangeAndRestore();
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      ColourCount = 16;
      Model = pc ? TColourModel::PcSixteen : COLORS >= 256 ? TColourModel::Fixed256 : TColourModel::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      ColourCount = 8;
      Model = pc ? TColourModel::PcEight : TColourModel::Eight;
    }
  }
  const bool hasDim = IsCapability(tigetstr("dim"));
  std::map<std::pair<int, int>, int> pairOf;
  if (Model != TColourModel::Mono) {
    const TCellStyle normal = CellStyleOf(0x07, Model, hasDim);
    assume_default_colors(normal.Fg, normal.Bg);
    pairOf[{normal.Fg, normal.Bg}] = 0;
  }
  for (int a = 0; a < 256; ++a) {
    const TCellStyle style = CellStyleOf(static_cast<std::uint8_t>(a), Model, hasDim);
    attr_t attrs = kNormal;
    if (style.Bold) attrs |= kBold;
    if (style.Blink) attrs |= kBlink;
    if (style.Reverse) attrs |= kReverse;
    if (style.Underline) attrs |= kUnderline;
    if (style.Dim) attrs |= kDim;
    int pair = 0;
    if (Model != TColourModel::Mono) {
      const auto [it, added] = pairOf.try_emplace({style.Fg, style.Bg}, static_cast<int>(pairOf.size()));
      if (added) init_extended_pair(it->second, style.Fg, style.Bg);
      pair = it->second;
    }
    Attrs[static_cast<std::size_t>(a)] = attrs;
    Pairs[static_cast<std::size_t>(a)] = pair;
  }
}

void TCursesTerminal::TImpl::SetUpGlyphs(bool utf8) {
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = cp866::GlyphOf(static_cast<std::uint8_t>(b));
    wchar_t shown = static_cast<wchar_t>(glyph);
    attr_t extra = kNormal;
    if (!utf8) {
      char bytes[MB_LEN_MAX];
      std::mbstate_t state{};
      if (std::wcrtomb(bytes, shown, &state) == static_cast<std::size_t>(-1)) {
        const TGlyphFallback fallback = GlyphFallbackOf(glyph);
        shown = static_cast<wchar_t>(fallback.Letter);
        if (fallback.LineDrawing) extra = kLineDrawing;
      }
    }
    Glyphs[static_cast<std::size_t>(b)] = shown;
    GlyphAttrs[static_cast<std::size_t>(b)] = extra;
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

void TCursesTerminal::TImpl::FollowResize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  Decoder.SetScreenSize({COLS, LINES});
}

void TCursesTerminal::TImpl::EnterModes() {
  WriteAll(kEnterModes);
  PcColours.Take();
  refresh();  // sends the colours curses holds
}

// The terminal as it was before the program: our modes off, its colours,
// the cursor, curses' own reset (normal screen, attributes) and the tty.
void TCursesTerminal::TImpl::LeaveModes() {
  WriteAll(kLeaveModes);
  PcColours.GiveBack();
  curs_set(1);
  CursorShown = true;
  endwin();
  if (g_haveTermios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
}

void TCursesTerminal::TImpl::Suspend(bool wholeGroup) {
  g_active = 0;
  LeaveModes();
  signals::StopSelf(wholeGroup);
  // Going on: the shell may have drawn on the screen and changed the tty.
  reset_prog_mode();
  g_active = 1;
  clearok(curscr, TRUE);
  refresh();
  curs_set(0);
  CursorShown = false;
  EnterModes();
  signals::TakeContinue();
}

void TCursesTerminal::TImpl::Feed(std::string_view bytes) {
  if (!Keyboard) {
    Decoder.Feed(bytes, NowMs());
    return;
  }
  std::string utf8;
  Keyboard->Convert(bytes, utf8);
  if (!utf8.empty()) Decoder.Feed(utf8, NowMs());
}

std::unique_ptr<TCursesTerminal> TCursesTerminal::Open(std::string* error, TOpenFailure* failure) {
  auto fail = [error, failure](TOpenError why, const char* text,
                               const char* term) -> std::unique_ptr<TCursesTerminal> {
    if (error) *error = text;
    if (failure) *failure = {why, term != nullptr ? term : ""};
    return nullptr;
  };
  const char* term = std::getenv("TERM");
  if (g_open != nullptr) return fail(TOpenError::AlreadyOpen, "the terminal is open already", term);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return fail(TOpenError::NotATerminal, "standard input and output must be a terminal", term);
  if (term == nullptr || *term == '\0') return fail(TOpenError::NoTerm, "TERM is not set", term);

  // A terminal that cannot place the cursor (TERM=dumb) can show no full
  // screen: refused before curses touches it.
  {
    int result = 0;
    if (setupterm(term, STDOUT_FILENO, &result) != OK)
      return fail(TOpenError::UnknownTerm, "unknown terminal type (TERM)", term);
    bool addressable = IsCapability(tigetstr("cup"));
    del_curterm(cur_term);
    if (!addressable)
      return fail(TOpenError::NoCursorAddressing, "the terminal cannot move the cursor (TERM)", term);
  }

  sys::UseUserLocale();

  auto impl = std::make_unique<TImpl>();
  g_haveTermios = tcgetattr(STDIN_FILENO, &g_savedTermios) == 0;
  impl->Screen = newterm(nullptr, stdout, stdin);
  if (impl->Screen == nullptr) return fail(TOpenError::UnknownTerm, "unknown terminal type (TERM)", term);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    endwin();
    delscreen(impl->Screen);
    return fail(TOpenError::System, "cannot make a pipe", term);
  }
  for (int fd : pipeFds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_wakeRead = pipeFds[0];
  g_wakeWrite = pipeFds[1];

  const std::string charset = sys::TerminalCharset();
  if (charset != "UTF-8") {
    impl->Keyboard.emplace(charset, "UTF-8");
    if (!impl->Keyboard->Valid()) impl->Keyboard.reset();
  }
  impl->SetUpGlyphs(charset == "UTF-8");

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the decoder reads the raw bytes
  intrflush(stdscr, FALSE);
  curs_set(0);
  g_originalColoursLength = 0;
  AppendCapability("oc", g_originalColours, sizeof g_originalColours, g_originalColoursLength);
  impl->SetUpColours();
  impl->LearnTerminfoKeys();
  impl->Decoder.SetScreenSize({COLS, LINES});

  erase();
  refresh();
  impl->EnterModes();

  g_crashResetLength = 0;
  AppendToCrashReset(kLeaveModes);
  if (impl->PcColours.Taken()) AppendToCrashReset({g_originalColours, g_originalColoursLength});
  AppendCapability("sgr0", g_crashReset, sizeof g_crashReset, g_crashResetLength);
  AppendCapability("cnorm", g_crashReset, sizeof g_crashReset, g_crashResetLength);
  AppendCapability("rmcup", g_crashReset, sizeof g_crashReset, g_crashResetLength);

  signals::Install(Wake, RestoreAfterCrash);
  g_active = 1;

  auto terminal = std::unique_ptr<TCursesTerminal>(new TCursesTerminal(std::move(impl)));
  g_open = terminal.get();
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(ShutdownAtExit) == 0;
  return terminal;
}

TCursesTerminal::TCursesTerminal(std::unique_ptr<TImpl> impl) : impl_(std::move(impl)) {}

TCursesTerminal::~TCursesTerminal() { Shutdown(); }

TPoint TCursesTerminal::Size() const { return {COLS, LINES}; }

TScreenMode TCursesTerminal::Mode() const {
  return impl_->ColourCount > 0 ? TScreenMode::Colour : TScreenMode::Monochrome;
}

int TCursesTerminal::Colours() const { return impl_->ColourCount; }

bool TCursesTerminal::ChangedColours() const { return impl_->PcColours.Taken(); }

TFlushCounts TCursesTerminal::LastFlushCounts() const { return impl_->Last; }

void TCursesTerminal::Flush(const TCellBuffer& screen, TPoint cursor, bool cursorVisible) {
  if (!g_active) return;
  TImpl& m = *impl_;
  m.Last = m.Diff.Apply(screen, COLS, LINES, [&m](int x, int y, const TCell& c) {
    // Every byte goes out as its glyph, never raw.
    wchar_t glyph[2] = {m.Glyphs[c.Ch], L'\0'};
    int pair = m.Pairs[c.Attr];
    cchar_t cell;
    setcchar(&cell, glyph, m.Attrs[c.Attr] | m.GlyphAttrs[c.Ch], static_cast<NCURSES_PAIRS_T>(pair & 0x7FFF),
             &pair);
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

// Ctrl-Z suspends as in any full-screen program; the raw mode keeps the
// terminal from doing it, so it is done here, for the whole job. The
// program sees the return as a resize and draws everything again.
bool TCursesTerminal::Deliver(TEvent& event) {
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbCtrlZ) {
    impl_->Suspend(true);
    impl_->FollowResize();
    Invalidate();
    event = TEvent();
    event.What = evResize;
  }
  return true;
}

bool TCursesTerminal::GetEvent(TEvent& event, int timeoutMs) {
  TImpl& m = *impl_;
  if (!g_active) return false;
  std::int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    if (TerminationRequested()) return false;
    bool redraw = false;
    if (signals::TakeSuspend()) {
      m.Suspend(false);
      redraw = true;
    }
    if (signals::TakeContinue()) {
      // Stopped and continued by someone else (SIGSTOP): the screen may
      // have been drawn over.
      reset_prog_mode();
      WriteAll(kEnterModes);
      redraw = true;
    }
    if (signals::TakeResize() || redraw) {
      m.FollowResize();
      Invalidate();
      event = TEvent();
      event.What = evResize;
      return true;
    }
    if (m.Decoder.Next(event)) return Deliver(event);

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
        m.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal closed: end as Quit does.
        m.InputClosed = true;
        RequestTermination();
      }
    }
    m.Decoder.Tick(NowMs());
    if (m.Decoder.Next(event)) return Deliver(event);
    if (timeoutMs >= 0 && NowMs() >= deadline) return false;
  }
}

void TCursesTerminal::Shutdown() {
  if (g_open != this || !g_active) return;
  TImpl& m = *impl_;
  g_active = 0;
  m.LeaveModes();
  delscreen(m.Screen);
  m.Screen = nullptr;
  signals::Restore();
  ::close(g_wakeRead);
  ::close(g_wakeWrite);
  g_wakeRead = g_wakeWrite = -1;
  g_open = nullptr;
}
