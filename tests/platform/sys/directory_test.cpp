#include "platform/sys/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/sys/cp866.h"
#include "platform/sys/file.h"
#include "platform/sys/scratch_dir.h"

namespace {

// Every entry a search gives, as "SHORT|long|attr".
std::vector<std::string> Walk(const std::string& pattern, std::uint16_t attr, bool longNames,
                              sys::DosCode* first = nullptr) {
  std::vector<std::string> out;
  sys::TDirSearch search;
  sys::TFoundEntry f;
  sys::DosCode r = search.First(pattern, attr, longNames, f);
  if (first != nullptr) *first = r;
  while (r == 0) {
    out.push_back(f.ShortName + "|" + f.LongName + "|" + std::to_string(f.Attr));
    r = search.Next(f);
  }
  EXPECT_TRUE(r == 18 || out.empty()) << r;
  return out;
}

class DirSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    dir.Write("WAR.TXT", "12345");
    dir.Write("War and Peace.txt", "x");
    dir.Write(".hidden.txt", "h");
    dir.Write("notes.doc", "d");
    dir.MakeDir("sub.txt");
  }
  TScratchDir dir;
};

TEST_F(DirSearch, LongNamesAndAttributes) {
  const std::string a = std::to_string(sys::faArchive);
  const std::string h = std::to_string(sys::faArchive | sys::faHidden);
  const std::string d = std::to_string(sys::faDirectory);
  struct {
    std::string mask;
    std::uint16_t attr;
    bool longNames;
    std::vector<std::string> found;
  } cases[] = {
      {"*.TXT", 0, true, {"WAR.TXT||" + a, "WARAND~1.TXT|War and Peace.txt|" + a}},
      {"*.TXT",
       0x3F,
       true,
       {"HIDDEN~1.TXT|.hidden.txt|" + h, "WAR.TXT||" + a, "WARAND~1.TXT|War and Peace.txt|" + a,
        "SUB.TXT||" + d}},
      {"*.TXT",
       sys::faDirectory,
       true,
       {"WAR.TXT||" + a, "WARAND~1.TXT|War and Peace.txt|" + a, "SUB.TXT||" + d}},
      // Without long names only the short names are matched and reported.
      {"*.TXT", 0, false, {"WAR.TXT||" + a, "WARAND~1.TXT||" + a}},
      {"*Peace*", 0, true, {"WARAND~1.TXT|War and Peace.txt|" + a}},
      {"*Peace*", 0, false, {}},
      {"*and*", 0, false, {"WARAND~1.TXT||" + a}},
      {"war and peace.txt", 0, true, {"WARAND~1.TXT|War and Peace.txt|" + a}},
      {"NOTES.DOC", 0, false, {"NOTES.DOC||" + a}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(dir.Dir() + c.mask, c.attr, c.longNames), c.found) << c.mask;
}

TEST_F(DirSearch, SizeAndReadOnly) {
  std::filesystem::permissions(dir.Of("WAR.TXT"), std::filesystem::perms::owner_read);
  sys::TDirSearch search;
  sys::TFoundEntry f;
  ASSERT_EQ(search.First(dir.Dir() + "WAR.TXT", 0, true, f), 0);
  EXPECT_EQ(f.Size, 5U);
  EXPECT_EQ(f.Attr, sys::faArchive | sys::faReadOnly);
  EXPECT_EQ(search.Next(f), 18);
  EXPECT_EQ(search.Next(f), 18);
}

TEST_F(DirSearch, ErrorCodes) {
  sys::DosCode r = 0;
  EXPECT_TRUE(Walk(dir.Dir() + "*.PDF", 0x3F, true, &r).empty());
  EXPECT_EQ(r, 2);
  EXPECT_TRUE(Walk(dir.Dir() + "nowhere/*.TXT", 0x3F, true, &r).empty());
  EXPECT_EQ(r, 3);
  EXPECT_TRUE(Walk(dir.Dir() + "WAR.TXT/*.*", 0x3F, true, &r).empty());
  EXPECT_EQ(r, 3);
}

TEST_F(DirSearch, PassesOverFifosAndDanglingLinks) {
  ASSERT_TRUE(dir.MakeFifo("PIPE.TXT"));
  std::filesystem::create_symlink(dir.Of("gone.txt"), dir.Of("LINK.TXT"));
  std::filesystem::create_symlink(dir.Of("WAR.TXT"), dir.Of("ALIAS.TXT"));
  auto found = Walk(dir.Dir() + "*.TXT", 0, true);
  EXPECT_EQ(found.size(), 3U);
  EXPECT_EQ(found.front().substr(0, 9), "ALIAS.TXT");
}

class CurrentDir : public ::testing::Test {
 protected:
  void SetUp() override { saved = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(saved); }
  std::filesystem::path saved;
  TScratchDir dir;
};

TEST_F(CurrentDir, EndsInSlashAndFollowsChanges) {
  EXPECT_EQ(sys::SetCurrentDir(dir.Path()), 0);
  EXPECT_EQ(sys::GetCurrentDir(), dir.Dir());
  dir.MakeDir("Папка с книгами");
  EXPECT_EQ(sys::SetCurrentDir("ПАПКАС~1"_866), 0);
  EXPECT_EQ(sys::GetCurrentDir(), dir.Dir() + std::string("Папка с книгами/"_866));
  EXPECT_EQ(sys::SetCurrentDir("/"), 0);
  EXPECT_EQ(sys::GetCurrentDir(), "/");
}

TEST_F(CurrentDir, RefusesWhatIsNoDirectory) {
  dir.Write("FILE.TXT", "x");
  EXPECT_EQ(sys::SetCurrentDir(dir.Of("nowhere")), 3);
  EXPECT_EQ(sys::SetCurrentDir(dir.Of("FILE.TXT")), 3);
  EXPECT_EQ(sys::SetCurrentDir(""), 3);
}

TEST_F(CurrentDir, NamesCp866CannotShowComeBackAsShortNames) {
  dir.MakeDir("日本");
  ASSERT_EQ(sys::SetCurrentDir(dir.Of("__~1")), 0);
  std::string shown = sys::GetCurrentDir();
  EXPECT_EQ(shown, dir.Dir() + "__~1/");
  EXPECT_EQ(sys::SetCurrentDir(shown), 0);
}

TEST(Subdirectories, ListedByName) {
  TScratchDir dir;
  dir.MakeDir("b");
  dir.MakeDir("A dir");
  dir.MakeDir("日本");
  dir.MakeDir("книги");
  dir.Write("file.txt", "x");
  ASSERT_TRUE(dir.MakeFifo("pipe"));
  // Real names where CP866 can show them, so the list reads as on disk.
  std::vector<std::string> want = {"A dir", "__~1", "b", std::string("книги"_866)};
  EXPECT_EQ(sys::ListSubdirectories(dir.Path()), want);
  EXPECT_TRUE(sys::ListSubdirectories(dir.Of("nowhere")).empty());
}

}  // namespace
