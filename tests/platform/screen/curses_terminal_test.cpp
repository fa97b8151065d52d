// The ncursesw terminal for real: curses_probe runs in a tmux pane of its
// own tmux server; the tests type at it, resize it, signal and crash it, and
// read the pane and the probe's log. Skipped where tmux or the probe is
// missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/cp866.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Run(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

template <class F>
bool WaitFor(F condition) {
  for (int i = 0; i < 500; ++i) {  // up to 10 s on a busy machine
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One probe in one pane of a private tmux server.
class ProbePane {
 public:
  ProbePane() {
    static int counter = 0;
    id_ = "kp-screen-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    dir_ = fs::temp_directory_path() / id_;
    fs::create_directories(dir_);
  }
  ~ProbePane() {
    Tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static bool Available() {
#ifdef KP_CURSES_PROBE
    return fs::exists(KP_CURSES_PROBE) && !Run("tmux -V").empty();
#else
    return false;
#endif
  }

  // Starts the probe; the pane's shell notes the terminal modes before and
  // after it, and its exit code.
  // `environment` is put before the probe's command ("LANG=... ").
  void Start(const std::string& probeArgument = "", const std::string& environment = "") {
#ifdef KP_CURSES_PROBE
    std::string d = Quote(dir_.string());
    std::string script = "stty -g > " + d + "/before; ASAN_OPTIONS=detect_leaks=0 " + environment +
                         Quote(KP_CURSES_PROBE) + " " + d + "/log " + probeArgument + "; echo $? > " + d +
                         "/rc; stty -g > " + d + "/after; sleep 600";
    Tmux("new-session -d -s t -x 80 -y 25 " + Quote(script));
#endif
    ASSERT_TRUE(WaitFor([&] { return Log().find("flush") != std::string::npos; })) << Log();
  }

  std::string Tmux(const std::string& args) const {
    // The server's socket lies in our directory and goes with it.
    return Run("tmux -S " + Quote((dir_ / "tmux").string()) + " -f /dev/null " + args);
  }
  void Keys(const std::string& keys) const { Tmux("send-keys -t t " + keys); }
  std::string Pane() const { return Tmux("capture-pane -p -t t"); }
  // With the attributes: tmux marks cells of the line-drawing set with SO.
  std::string PaneWithAttributes() const { return Tmux("capture-pane -e -p -t t"); }
  const fs::path& Dir() const { return dir_; }
  std::string Flags() const {
    return Tmux(
        "display -p -t t 'mouse=#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag} "
        "alternate=#{alternate_on} cursor=#{cursor_flag}'");
  }
  std::string Log() const { return ReadFile(dir_ / "log"); }
  std::vector<std::string> LogLines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : Lines(Log()))
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  int Pid() const {
    std::vector<std::string> l = LogLines("pid ");
    return l.empty() ? -1 : std::stoi(l[0].substr(4));
  }
  // Waits for the probe to end; its exit code, or -1.
  int ExitCode() const {
    fs::path rc = dir_ / "rc";
    if (!WaitFor([&] { return fs::exists(dir_ / "after") && fs::file_size(dir_ / "after") > 0; })) return -1;
    return std::stoi(ReadFile(rc));
  }
  bool ModesRestored() const { return ReadFile(dir_ / "before") == ReadFile(dir_ / "after"); }

 private:
  std::string id_;
  fs::path dir_;
};

#define REQUIRE_PROBE()                                                 \
  do {                                                                  \
    if (!ProbePane::Available()) GTEST_SKIP() << "no tmux or no probe"; \
  } while (0)

TEST(CursesTerminal, DrawsEveryGlyphAndWritesOnlyChanges) {
  REQUIRE_PROBE();
  ProbePane pane;
  pane.Start();
  std::vector<std::string> rows = Lines(pane.Pane());
  ASSERT_GE(rows.size(), 10u);
  for (int y = 0; y < 8; ++y) {
    std::string expected;
    for (int x = 0; x < 32; ++x)
      cp866::AppendUtf8(expected, cp866::GlyphOf(static_cast<std::uint8_t>(y * 32 + x)));
    EXPECT_EQ(RightTrimmed(rows[static_cast<std::size_t>(y)]), RightTrimmed(expected)) << y;
  }
  EXPECT_EQ(RightTrimmed(rows[8]), "Привет, мир");
  EXPECT_EQ(RightTrimmed(rows[9]), "size 80x25");

  // A key changes nothing on the screen: the next frame writes no cell.
  pane.Keys("a");
  ASSERT_TRUE(WaitFor([&] { return pane.LogLines("flush").size() >= 2; }));
  EXPECT_EQ(pane.LogLines("flush")[0], "flush 2000 0");
  EXPECT_EQ(pane.LogLines("flush")[1], "flush 0 2000");

  pane.Tmux("resize-window -t t -x 100 -y 30");
  ASSERT_TRUE(WaitFor([&] { return !pane.LogLines("resize").empty(); })) << pane.Log();
  EXPECT_EQ(pane.LogLines("resize")[0], "resize 100x30");
  ASSERT_TRUE(WaitFor([&] { return pane.LogLines("flush").size() >= 3; }));
  EXPECT_EQ(pane.LogLines("flush")[2], "flush 3000 0");
  EXPECT_TRUE(WaitFor(
      [&] { return Lines(pane.Pane()).size() > 9 && RightTrimmed(Lines(pane.Pane())[9]) == "size 100x30"; }));
}

// A locale whose character set has the Russian letters but no box drawing
// (CP1251 here): the frames, shades and blocks of the CP866 row 192..223 go
// out in the terminal's line-drawing set instead of as nothing.
TEST(CursesTerminal, LinesTheLocaleLacksGoOutAsLineDrawing) {
  REQUIRE_PROBE();
  ProbePane pane;
  const fs::path locales = pane.Dir() / "locales";
  fs::create_directories(locales);
  if (::Run("localedef -i ru_RU -f CP1251 " + Quote((locales / "ru_RU.CP1251").string()) +
            " >/dev/null; echo $?") != "0\n")
    GTEST_SKIP() << "the ru_RU CP1251 locale cannot be compiled here";
  pane.Start("", "LOCPATH=" + Quote(locales.string()) + " LC_ALL=ru_RU.CP1251 ");
  std::vector<std::string> rows = Lines(pane.PaneWithAttributes());
  ASSERT_GE(rows.size(), 7u);
  std::string row = rows[6];
  EXPECT_NE(row.find('\x0e'), std::string::npos) << "no cell of the line-drawing set";
  std::string letters;  // the row without its colours and charset shifts
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\033') {
      while (i < row.size() && row[i] != 'm') ++i;
    } else if (row[i] != '\x0e' && row[i] != '\x0f') {
      letters += row[i];
    }
  }
  // └┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀, double lines as single ones.
  EXPECT_EQ(RightTrimmed(letters), "mvwtqnttmlvwtqnvvwwmmllnnjl00000");
}

TEST(CursesTerminal, KeysAsTmuxSendsThem) {
  REQUIRE_PROBE();
  ProbePane pane;
  pane.Start();
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"F1", "3B00"},     {"F3", "3D00"},   {"F10", "4400"}, {"S-F6", "5900"},   {"S-F7", "5A00"},
      {"C-F4", "6100"},   {"M-d", "2000"},  {"M-l", "2600"}, {"M-1", "7800"},    {"IC", "5200"},
      {"DC", "5300"},     {"Home", "4700"}, {"End", "4F00"}, {"PPage", "4900"},  {"NPage", "5100"},
      {"Up", "4800"},     {"Left", "4B00"}, {"Tab", "0F09"}, {"BTab", "0F00"},   {"Enter", "1C0D"},
      {"BSpace", "0E08"}, {"й", "10A9"},    {"M-в", "2000"}, {"Escape", "011B"},
  };
  // One key at a time, so that none runs into the Esc of the one before.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    pane.Keys(Quote(keys[i].first));
    ASSERT_TRUE(WaitFor([&] { return pane.LogLines("key").size() > i; })) << keys[i].first;
    EXPECT_EQ(pane.LogLines("key")[i], "key " + keys[i].second) << keys[i].first;
  }
}

struct ExitCase {
  const char* Name;
  const char* ProbeArgument;
  const char* Keys;  // typed, or nullptr
  int Signal;        // sent, or 0
  int ExitCode;
  bool Terminated;  // ended by a termination request
};

TEST(CursesTerminal, RestoresTheTerminalOnEveryExit) {
  REQUIRE_PROBE();
  const ExitCase cases[] = {
      {"Alt-X", "", "M-x", 0, 0, false},          {"Ctrl-C", "", "C-c", 0, 0, true},
      {"SIGTERM", "", nullptr, SIGTERM, 0, true}, {"SIGHUP", "", nullptr, SIGHUP, 0, true},
      {"SIGINT", "", nullptr, SIGINT, 0, true},   {"SIGUSR1", "", nullptr, SIGUSR1, 0, true},
      {"SIGXCPU", "", nullptr, SIGXCPU, 0, true}, {"crash", "abort", "c", 0, 128 + SIGABRT, false},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ProbePane pane;
    pane.Start(c.ProbeArgument);
    EXPECT_EQ(pane.Flags(), "mouse=111 alternate=1 cursor=0\n");
    if (c.Keys) pane.Keys(c.Keys);
    if (c.Signal) {
      ASSERT_GT(pane.Pid(), 0);
      kill(pane.Pid(), c.Signal);
    }
    EXPECT_EQ(pane.ExitCode(), c.ExitCode) << pane.Log();
    EXPECT_TRUE(pane.ModesRestored());
    EXPECT_EQ(pane.Flags(), "mouse=000 alternate=0 cursor=1\n");
    if (c.ExitCode == 0) {
      EXPECT_EQ(pane.LogLines("end").at(0), c.Terminated ? "end terminated" : "end");
    }
  }
}

}  // namespace
