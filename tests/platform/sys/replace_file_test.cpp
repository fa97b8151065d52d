// Replacing a file whole: the new bytes or the old file, never a mix, never
// a write through a link planted at one of the names the replacement uses.
#include "platform/sys/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/scratch_dir.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.insert(item.path().filename().string());
  return names;
}

bool IsLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

constexpr std::string_view kVictim = "the victim's own words\n";

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    other.Write("victim.txt", kVictim);
    victim = other.Of("victim.txt");
    target = dir.Of("KALIPSON.DAT");
  }
  void ExpectVictimUntouched() const {
    EXPECT_EQ(ReadAll(victim), kVictim);
    EXPECT_EQ(NamesIn(other.Path()), std::set<std::string>{"victim.txt"});
  }
  TScratchDir dir, other;
  std::string victim, target;
};

TEST_F(ReplaceFileTest, PutsTheBytesInPlaceReadableOnlyByTheOwner) {
  dir.Write("KALIPSON.DAT", "old");
  ASSERT_EQ(sys::ReplaceFile(target, "new contents"), 0);
  EXPECT_EQ(ReadAll(target), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"KALIPSON.DAT"});  // no temporary file stays
}

// A link at the target, dangling or not, is replaced as a name: the file it
// points to is neither written nor created.
TEST_F(ReplaceFileTest, ALinkAtTheTargetIsReplacedNotFollowed) {
  for (const std::string& pointee : {victim, other.Of("not-there.txt")}) {
    SCOPED_TRACE(pointee);
    fs::remove(target);
    fs::create_symlink(pointee, target);
    ASSERT_EQ(sys::ReplaceFile(target, "state"), 0);
    EXPECT_FALSE(IsLink(target));
    EXPECT_EQ(ReadAll(target), "state");
    ExpectVictimUntouched();
  }
}

// The old fixed temporary name and the names the replacement tries first
// all hold links to the victim: none of them is opened.
TEST_F(ReplaceFileTest, LinksAtTheTemporaryNamesAreNeverOpened) {
  std::vector<std::string> planted = {target + ".new"};
  for (int n = 0; n < 50; ++n)
    planted.push_back(target + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp");
  for (const std::string& name : planted) fs::create_symlink(victim, name);
  ASSERT_EQ(sys::ReplaceFile(target, "state"), 0);
  EXPECT_EQ(ReadAll(target), "state");
  for (const std::string& name : planted) EXPECT_TRUE(IsLink(name)) << name;
  ExpectVictimUntouched();
}

TEST_F(ReplaceFileTest, ADirectoryAtTheTargetStaysAndNothingIsLeftBehind) {
  dir.MakeDir("KALIPSON.DAT/inside");
  EXPECT_NE(sys::ReplaceFile(target, "state"), 0);
  EXPECT_TRUE(fs::is_directory(dir.Of("KALIPSON.DAT/inside")));
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"KALIPSON.DAT"});
}

// A write that fails half-way (here a file-size limit, as a full disk would)
// leaves the old file whole and removes the partial new one.
TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFile) {
  dir.Write("KALIPSON.DAT", "old state");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, 4096
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(sys::ReplaceFile(target, std::string(100000, 'x')) != 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit was reported as done";
  EXPECT_EQ(ReadAll(target), "old state");
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"KALIPSON.DAT"});
}

// The name never goes missing while it is replaced: another instance
// opening the state file at any moment finds the old bytes or the new ones.
// Removing the old file before the rename would open a gap this reader
// falls into.
TEST_F(ReplaceFileTest, TheNameIsNeverMissingWhileItIsReplaced) {
  dir.Write("KALIPSON.DAT", "first");
  std::atomic<bool> done{false};
  std::atomic<int> missing{0};
  std::thread reader([&] {
    while (!done) {
      const int fd = ::open(target.c_str(), O_RDONLY);
      if (fd < 0) {
        ++missing;
      } else {
        ::close(fd);
      }
    }
  });
  for (int i = 0; i < 200; ++i) ASSERT_EQ(sys::ReplaceFile(target, "state " + std::to_string(i)), 0);
  done = true;
  reader.join();
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(ReadAll(target), "state 199");
}

TEST_F(ReplaceFileTest, AReadOnlyDirectoryKeepsTheOldFile) {
  dir.Write("KALIPSON.DAT", "old state");
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const unprivileged::TRun run = unprivileged::Run({dir.Path()}, [&] {
    return std::vector<std::string>{std::to_string(sys::ReplaceFile(target, "new"))};
  });
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Values, std::vector<std::string>{"5"});
  EXPECT_EQ(ReadAll(target), "old state");
}

TEST_F(ReplaceFileTest, BackUpKeepsTheFileInPlaceAndReplacesTheOldBackup) {
  dir.Write("KALIPSON.DAT", "foreign");
  dir.Write("KALIPSON.BAK", "older backup");
  ASSERT_EQ(sys::BackUpFile(target, dir.Of("KALIPSON.BAK")), 0);
  EXPECT_EQ(ReadAll(dir.Of("KALIPSON.BAK")), "foreign");
  EXPECT_EQ(ReadAll(target), "foreign");  // never missing for a reader
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"KALIPSON.BAK", "KALIPSON.DAT"}));
  EXPECT_EQ(sys::BackUpFile(dir.Of("GONE.DAT"), dir.Of("KALIPSON.BAK")), 2);
}

// Links at the backup's name and at the file backed up: the links move as
// names, and no file they point to is written.
TEST_F(ReplaceFileTest, BackUpNeverWritesThroughALink) {
  dir.Write("KALIPSON.DAT", "foreign");
  fs::create_symlink(victim, dir.Of("KALIPSON.BAK"));
  ASSERT_EQ(sys::BackUpFile(target, dir.Of("KALIPSON.BAK")), 0);
  EXPECT_FALSE(IsLink(dir.Of("KALIPSON.BAK")));
  EXPECT_EQ(ReadAll(dir.Of("KALIPSON.BAK")), "foreign");
  ExpectVictimUntouched();

  fs::remove(target);
  fs::create_symlink(victim, target);
  ASSERT_EQ(sys::BackUpFile(target, dir.Of("KALIPSON.BAK")), 0);
  ASSERT_EQ(sys::ReplaceFile(target, "state"), 0);
  EXPECT_EQ(ReadAll(target), "state");
  ExpectVictimUntouched();
}

}  // namespace
