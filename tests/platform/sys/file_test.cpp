/*
 * Runs file and directory operations through the CP866 display form of a directory and checks
 * their effect at the real UTF-8 path. SetUp creates the directory and derives shown from real
 * with DisplayPath. The tests then act through shown and look at real mostly with the standard
 * library, so a mistake in the name translation cannot cancel itself out. The current directory
 * belongs to the whole process, which is why TearDown puts it back.
 */
#include "platform/sys/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sys/directory.h"
#include "platform/sys/names.h"
#include "platform/sys/replace_file.h"
#include "platform/sys/scratch_dir.h"
#include "support/param_name.h"

namespace {

std::string Contents(const std::string& diskPath) {
  std::ifstream in(diskPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Directories whose names CP866 cannot show: the program holds them by their
// short names, and every operation must reach the real directory.
class ShownPaths : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    real = dir.Of(GetParam()) + "/bin";
    std::filesystem::create_directories(real);
    shown = sys::DisplayPath(real);
  }
  void TearDown() override { std::filesystem::current_path(saved); }
  // Initialized when the fixture is constructed, before SetUp, so it holds the directory that was
  // current before the test moved.
  std::filesystem::path saved = std::filesystem::current_path();
  TScratchDir dir;
  std::string real;   // UTF-8, on disk
  std::string shown;  // CP866, as the program holds it
};

TEST_P(ShownPaths, EveryFileOperationReachesTheRealDirectory) {
  // If the two forms were equal, the checks below would pass without any translation.
  ASSERT_NE(shown, real);
  EXPECT_EQ(sys::ResolvePath(shown), real);

  EXPECT_EQ(sys::ReplaceFile(shown + "/KALIPSON.DAT", "state"), 0);
  EXPECT_EQ(Contents(real + "/KALIPSON.DAT"), "state");
  // The second call covers a target that already exists, the first one that does not.
  EXPECT_EQ(sys::ReplaceFile(shown + "/KALIPSON.DAT", "again"), 0);
  EXPECT_EQ(Contents(real + "/KALIPSON.DAT"), "again");

  std::uint16_t attr = 0;
  EXPECT_EQ(sys::GetFileAttr(shown + "/KALIPSON.DAT", attr), 0);
  EXPECT_EQ(attr & sys::faDirectory, 0);

  sys::TFile file;
  ASSERT_EQ(file.OpenRead(shown + "/KALIPSON.DAT"), 0);
  char buf[5];
  EXPECT_EQ(file.Read(buf, sizeof buf), 5);
  file.Close();

  EXPECT_EQ(sys::RenameFile(shown + "/KALIPSON.DAT", shown + "/KALIPSON.BAK"), 0);
  EXPECT_EQ(Contents(real + "/KALIPSON.BAK"), "again");
  EXPECT_FALSE(std::filesystem::exists(real + "/KALIPSON.DAT"));
  EXPECT_EQ(sys::RemoveFile(shown + "/KALIPSON.BAK"), 0);
  EXPECT_FALSE(std::filesystem::exists(real + "/KALIPSON.BAK"));
  // The file is already gone, so the same call now returns 2 instead of 0.
  EXPECT_EQ(sys::RemoveFile(shown + "/KALIPSON.BAK"), 2);

  ASSERT_EQ(file.Create(shown + "/NEW.TXT"), 0);
  EXPECT_EQ(file.Write("n", 1), 0);
  file.Close();
  EXPECT_EQ(Contents(real + "/NEW.TXT"), "n");

  const std::string parent = sys::DisplayPath(dir.Of(GetParam()));
  EXPECT_EQ(sys::ListSubdirectories(parent), std::vector<std::string>{"bin"});
}

TEST_P(ShownPaths, TheCurrentDirectoryIsShownAsAPathThatWorks) {
  ASSERT_EQ(sys::SetCurrentDir(shown), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), real);
  // The result ends in a slash, so the next line can append a file name directly.
  EXPECT_EQ(sys::GetCurrentDir(), shown + "/");
  EXPECT_EQ(sys::ReplaceFile(sys::GetCurrentDir() + "KALIPSON.DAT", "here"), 0);
  EXPECT_EQ(Contents(real + "/KALIPSON.DAT"), "here");
}

INSTANTIATE_TEST_SUITE_P(Names, ShownPaths,
                         ::testing::Values("josé", "Straße", "Київ", "日本", "📚 books", "caf\xC3\xA9 ё"),
                         [](const auto& c) { return test_names::ParamName(c.param); });

}  // namespace
