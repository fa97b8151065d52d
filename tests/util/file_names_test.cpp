/*
 * Checks path helpers against tables of cases. Splitting off a directory and adding a slash are
 * tested on strings alone, while the existence check runs on real entries that the fixture creates
 * before each test and removes after it.
 */
#include "util/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The root keeps its slash, so "/A.TXT" gives "/", while a bare name gives an empty directory.
// After a trailing slash the last name is empty, so "/books/" loses only the slash.
TEST(DirectoryOf, DropsTheLastNameAndItsSlash) {
  const struct {
    std::string_view path, dir;
  } cases[] = {
      {"/books/A.TXT", "/books"}, {"/A.TXT", "/"}, {"A.TXT", ""}, {"A/B", "A"},
      {"/books/", "/books"},      {"/", "/"},      {"", ""},      {"/a/b/c/d.txt", "/a/b/c"},
      {"C:\\BOOKS\\A.TXT", ""},  // no DOS delimiters here
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOf(c.path), c.dir) << c.path;
}

// An empty directory must stay empty, as a slash added to it would name the root.
TEST(WithBackslash, AppendsASlashOnlyWhenMissing) {
  const struct {
    std::string_view dir, result;
  } cases[] = {
      {"/books", "/books/"}, {"/books/", "/books/"}, {"", ""}, {"/", "/"}, {"books", "books/"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithBackslash(c.dir), c.result) << c.dir;
  // The result stays at 255 characters, not 256, although the input has no slash.
  EXPECT_EQ(WithBackslash(std::string(255, 'd')).size(), 255U);
}

TEST(PathDelimiters, AreNulAndSlash) {
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(PathDelimiters.Has(static_cast<unsigned char>(b)), b == 0 || b == '/') << b;
}

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("kp_exists_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "SUBDIR");
    std::ofstream(dir_ / "PLAIN.TXT") << "x";
    std::ofstream(dir_ / ".HIDDEN.TXT") << "x";
    std::ofstream(dir_ / "RO.TXT") << "x";
    fs::permissions(dir_ / "RO.TXT", fs::perms::owner_read);
    // A star is legal in a name here, so this file is really on disk: its later refusal comes from
    // the spelling, not from a missing file.
    std::ofstream(dir_ / "STAR*.TXT") << "x";
  }
  void TearDown() override {
    fs::permissions(dir_ / "RO.TXT", fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FileExistsTest, OnlyRegularFilesExist) {
  // A pipe exists without being a regular file, and a plain open for reading would block on it for
  // want of a writer.
  ASSERT_EQ(::mkfifo(Path("PIPE.TXT").c_str(), 0600), 0);
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {"", false},
      {Path("PLAIN.TXT"), true},
      {Path(".HIDDEN.TXT"), true},
      {Path("RO.TXT"), true},
      {Path("SUBDIR"), false},
      {Path("SUBDIR") + "/", false},
      {Path("PIPE.TXT"), false},
      {Path("MISSING.TXT"), false},
      {Path("NOPATH/PLAIN.TXT"), false},
      {Path("*.TXT"), false},
      {Path("STAR*.TXT"), false},  // wildcards never name a file
      {Path("PLAIN.TX?"), false},
      {"/dev/null", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

}  // namespace
