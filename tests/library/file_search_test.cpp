/*
 * Runs file searches over a scratch directory, with the long-name services present and absent, and
 * checks the names, attributes, sizes and result codes that come back. The fixture puts two books
 * and a subdirectory there before each test. Walk drives a TFileSearch from FindFirst through
 * FindNext and gathers its fields, while some tests call the Lfn wrappers directly. The searches
 * depend on the global LongNamesAvailable, which tests set to false for the classic search.
 */
#include "library/file_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/file.h"
#include "platform/sys/scratch_dir.h"

namespace {

class FileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    dir.Write("WAR.TXT", "1234567");
    dir.Write("War and Peace.txt", "12");
    dir.MakeDir("SUB");
    DetectLongNames();
  }
  // LongNamesAvailable outlives the fixture, so a test that leaves it false must not hand that on
  // to the next.
  void TearDown() override { DetectLongNames(); }

  struct TFound {
    std::string shortName, longName;
    std::uint16_t attr;
    std::uint32_t size;
    bool operator==(const TFound&) const = default;
  };
  // Any nonzero code ends the loop, so the list alone cannot tell "no match" from a failure; first
  // receives FindFirst's code for that.
  std::vector<TFound> Walk(const std::string& mask, std::uint16_t attr, std::uint16_t* first = nullptr) {
    std::vector<TFound> out;
    TFileSearch search(dir.Dir() + mask, attr);
    std::uint16_t r = search.FindFirst();
    if (first != nullptr) *first = r;
    for (; r == 0; r = search.FindNext())
      out.push_back({search.ShortName, search.LongName, search.Attr, search.Size});
    return out;
  }
  TScratchDir dir;
};

TEST_F(FileSearch, ShortAndLongNamesWithLongNameServices) {
  ASSERT_TRUE(LongNamesAvailable);
  std::vector<TFound> want = {{"WAR.TXT", "", sys::faArchive, 7},
                              {"WARA~D9Z.TXT", "War and Peace.txt", sys::faArchive, 2}};
  EXPECT_EQ(Walk("*.TXT", 0x3F), want);
  auto all = Walk("*.*", 0x3F);
  ASSERT_EQ(all.size(), 3U);
  EXPECT_EQ(all[0].shortName, "SUB");
  EXPECT_EQ(all[0].attr, sys::faDirectory);
}

TEST_F(FileSearch, ClassicSearchHasNoLongNames) {
  LongNamesAvailable = false;
  std::vector<TFound> want = {{"WAR.TXT", "", sys::faArchive, 7}, {"WARA~D9Z.TXT", "", sys::faArchive, 2}};
  EXPECT_EQ(Walk("*.TXT", 0x3F), want);
  // The mask still matches the real name; only the short one is reported.
  EXPECT_EQ(Walk("*Peace*", 0x3F), (std::vector<TFound>{{"WARA~D9Z.TXT", "", sys::faArchive, 2}}));
}

TEST_F(FileSearch, ErrorCodes) {
  // Both kinds of search must agree: 2 for no match, 3 for a missing directory, 18 once the
  // matches run out, and 18 again if asked once more.
  for (bool lfn : {true, false}) {
    LongNamesAvailable = lfn;
    std::uint16_t r = 0;
    Walk("*.PDF", 0x3F, &r);
    EXPECT_EQ(r, 2) << lfn;
    Walk("nowhere/*.TXT", 0x3F, &r);
    EXPECT_EQ(r, 3) << lfn;
    TFileSearch search(dir.Dir() + "WAR.TXT", 0x3F);
    ASSERT_EQ(search.FindFirst(), 0);
    EXPECT_EQ(search.FindNext(), 18);
    EXPECT_EQ(search.FindNext(), 18);
  }
}

TEST_F(FileSearch, WrappersWithoutServicesGive99) {
  LongNamesAvailable = false;
  TFindData data;
  std::uint16_t handle = 0;
  EXPECT_EQ(LfnFindFirst(dir.Dir() + "*.*", 0x3F, data, handle), 99);
  EXPECT_EQ(LfnFindNext(1, data), 99);
  EXPECT_EQ(LfnFindClose(1), 99);
}

TEST_F(FileSearch, FindDataAsTheServicesFillIt) {
  TFindData data;
  std::uint16_t handle = 0;
  ASSERT_EQ(LfnFindFirst(dir.Dir() + "War*.txt", 0, data, handle), 0);
  EXPECT_STREQ(data.FileName, "WAR.TXT");
  EXPECT_STREQ(data.AlternateFileName, "");  // its own short name
  EXPECT_EQ(data.SizeLow, 7U);
  ASSERT_EQ(LfnFindNext(handle, data), 0);
  EXPECT_STREQ(data.FileName, "War and Peace.txt");
  EXPECT_STREQ(data.AlternateFileName, "WARA~D9Z.TXT");
  // Running out of matches does not close the handle: the first LfnFindClose still succeeds, and
  // only then is the handle unknown (6).
  EXPECT_EQ(LfnFindNext(handle, data), 18);
  EXPECT_EQ(LfnFindClose(handle), 0);
  EXPECT_EQ(LfnFindClose(handle), 6);
  EXPECT_EQ(LfnFindNext(handle, data), 6);
}

TEST_F(FileSearch, EndingTheSearchReleasesItsHandle) {
  std::uint16_t handle = 0;
  {
    TFileSearch search(dir.Dir() + "*.TXT", 0);
    ASSERT_EQ(search.FindFirst(), 0);
    // Copied out because the object is gone when the handle is tried below.
    handle = search.Handle;
    EXPECT_EQ(search.FindNext(), 0);
    EXPECT_EQ(search.FindNext(), 18);
  }
  EXPECT_EQ(LfnFindClose(handle), 6);
}

TEST_F(FileSearch, PatternsLongerThan79OnlyWithLongNames) {
  std::string deep = "a-directory-name-that-is-rather-long/and-another-one-of-the-same-kind/x";
  dir.MakeDir(deep);
  dir.Write(deep + "/BOOK.TXT", "b");
  // The directory and mask make 77 characters, so the scratch path in front takes the pattern past
  // 79.
  ASSERT_GT((dir.Dir() + deep + "/*.TXT").size(), 79U);
  EXPECT_EQ(Walk(deep + "/*.TXT", 0).size(), 1U);
  LongNamesAvailable = false;
  std::uint16_t r = 0;
  EXPECT_TRUE(Walk(deep + "/*.TXT", 0, &r).empty());
  EXPECT_NE(r, 0);
}

TEST_F(FileSearch, PatternBeyond255CharactersIsNotCut) {
  // A book directory of 255 characters followed by the mask.
  std::string deep;
  while (dir.Dir().size() + deep.size() < 250) deep += "d123456789/";
  dir.MakeDir(deep);
  dir.Write(deep + "BOOK.TXT", "b");
  // Catches a pattern cut inside its mask: after a directory of 252 characters, a cut at 255 would
  // leave "*.T", which matches this file.
  dir.Write(deep + "BOOK.T", "b");
  std::string pattern = dir.Dir() + deep + "*.TXT";
  ASSERT_GT(pattern.size(), 255U);
  auto found = Walk(deep + "*.TXT", 0);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].shortName, "BOOK.TXT");
}

TEST(AsciizToStr, StopsAtTheFirstZero) {
  char withZero[8] = {'a', 'b', 'c', '\0', 'd', 'e', 'f', '\0'};
  EXPECT_EQ(AsciizToStr(withZero), "abc");
  // With no zero inside, the array's size ends the text.
  char full[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(AsciizToStr(full), "wxyz");
  char empty[3] = {};
  EXPECT_EQ(AsciizToStr(empty), "");
  // Without a zero, 300 characters come back as the first 255.
  std::string wide(300, 'q');
  EXPECT_EQ(AsciizToStr(std::string_view(wide)), std::string(255, 'q'));
}

}  // namespace
