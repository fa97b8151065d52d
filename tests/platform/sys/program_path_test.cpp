// Which directory holds the state: only one nobody else can write to.
#include "platform/sys/program_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/scratch_dir.h"

namespace {

class StateDirectoryRule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* x = std::getenv("XDG_STATE_HOME")) saved_ = x, hadXdg_ = true;
    ::setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    program.MakeDir("bin");
  }
  void TearDown() override {
    if (hadXdg_) {
      ::setenv("XDG_STATE_HOME", saved_.c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  unsigned ModeOf(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  TScratchDir program, state;

 private:
  std::string saved_;
  bool hadXdg_ = false;
};

TEST_F(StateDirectoryRule, TheProgramDirectoryOnlyWhenNobodyElseMayWriteThere) {
  struct TCase {
    mode_t Mode;
    bool Beside;
  };
  const TCase cases[] = {
      {0700, true}, {0755, true}, {0775, false}, {0757, false}, {0777, false}, {01777, false}, {0500, false},
  };
  const std::string bin = program.Of("bin");
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.Mode);
    ASSERT_EQ(::chmod(bin.c_str(), c.Mode), 0);
    // Root may write anywhere; the mode alone must decide, so 0500 only
    // counts when the user is not root.
    if (c.Mode == 0500 && ::geteuid() == 0) continue;
    EXPECT_EQ(sys::StateFileDirectory(bin), c.Beside ? bin : state.Of("kalipson"));
  }
  EXPECT_EQ(ModeOf(state.Of("kalipson")), 0700U);
}

TEST_F(StateDirectoryRule, NotAProgramDirectoryOfAnotherUser) {
  const std::string bin = program.Of("bin");
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a directory to another user";
  if (::chown(bin.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "this machine lets no file go to another user";
  EXPECT_EQ(sys::StateFileDirectory(bin), state.Of("kalipson"));
}

// The user's state directory itself must be private: made 0700, and made
// private again when it was left open to the group or others.
TEST_F(StateDirectoryRule, TheUsersStateDirectoryIsPrivate) {
  state.MakeDir("kalipson");
  ASSERT_EQ(::chmod(state.Of("kalipson").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(program.Of("bin").c_str(), 01777), 0);
  EXPECT_EQ(sys::StateFileDirectory(program.Of("bin")), state.Of("kalipson"));
  EXPECT_EQ(ModeOf(state.Of("kalipson")), 0700U);
}

// An installed program (bin/ beside share/kalipson, as cmake --install puts
// them) keeps its state with the user even in a directory of the user's
// own, such as ~/.local/bin; a state file already beside it is a portable
// copy's and stays there.
TEST_F(StateDirectoryRule, AnInstalledProgramKeepsItsStateWithTheUser) {
  struct TCase {
    const char* Name;
    bool Share;
    bool StateBeside;
    bool Beside;
  };
  const TCase cases[] = {
      {"a build or unpacked copy", false, false, true},
      {"installed", true, false, false},
      {"installed, used as a portable copy", true, true, true},
      {"a portable copy", false, true, true},
  };
  const std::string bin = program.Of("bin");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(program.Of("share"));
    std::filesystem::remove(program.Of("bin/KALIPSON.DAT"));
    if (c.Share) std::filesystem::create_directories(program.Of("share/kalipson"));
    if (c.StateBeside) program.Write("bin/KALIPSON.DAT", "x");
    EXPECT_EQ(sys::StateFileDirectory(bin), c.Beside ? bin : state.Of("kalipson"));
  }
  // --help names the place without making it.
  std::filesystem::remove_all(state.Of("kalipson"));
  std::filesystem::remove(program.Of("bin/KALIPSON.DAT"));
  std::filesystem::create_directories(program.Of("share/kalipson"));
  EXPECT_EQ(sys::ChooseStateDirectory(bin, false).Directory, state.Of("kalipson"));
  EXPECT_FALSE(std::filesystem::exists(state.Of("kalipson")));
}

// With no private directory to be had the answer is none, never a shared
// program directory that another user could read and fill.
TEST_F(StateDirectoryRule, NoSharedDirectoryWhenTheUsersOwnCannotBeMade) {
  state.Write("file", "x");
  ::setenv("XDG_STATE_HOME", state.Of("file").c_str(), 1);  // a file: no directory can be made under it
  const std::string bin = program.Of("bin");
  ASSERT_EQ(::chmod(bin.c_str(), 01777), 0);
  const sys::TStateDirChoice none = sys::ChooseStateDirectory(bin);
  EXPECT_EQ(none.Directory, "");
  EXPECT_EQ(none.Problem, sys::TStateDirProblem::CannotMake) << "the start says why";
  EXPECT_EQ(none.Tried, state.Of("file/kalipson"));
  ASSERT_EQ(::chmod(bin.c_str(), 0700), 0);
  EXPECT_EQ(sys::StateFileDirectory(bin), bin) << "a private program directory still holds it";
}

}  // namespace
