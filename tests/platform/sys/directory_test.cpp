/*
 * Checks the DOS-style directory search, the current directory and the list of subdirectories
 * against real files in a scratch directory. Walk drives a search from First through Next and
 * flattens the entries to strings, so that a test can compare names, attributes and order in one
 * go. Results are DOS error codes: 0 for success, 2 for no such file, 3 for no such path, 5 for
 * access denied, 18 for no more files. The current directory belongs to the whole process, so the
 * tests that change it put it back afterwards.
 */
#include "platform/sys/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/sys/file.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "support/unprivileged.h"

namespace {

// Every entry a search gives, as "SHORT|long|attr".
std::vector<std::string> Walk(const std::string& pattern, std::uint16_t attr, bool longNames,
                              sys::DosCode* first = nullptr) {
  std::vector<std::string> out;
  sys::TDirSearch search;
  sys::TFoundEntry f;
  sys::DosCode r = search.First(pattern, attr, longNames, f);
  // Handed out before the loop overwrites r: afterwards r holds the code that ended the walk, and
  // a caller could no longer tell 2 from 3.
  if (first != nullptr) *first = r;
  while (r == 0) {
    out.push_back(f.ShortName + "|" + f.LongName + "|" + std::to_string(f.Attr));
    r = search.Next(f);
  }
  // Once an entry has been found, 18 is the one proper end. Another code is accepted when First
  // itself failed and nothing was collected.
  EXPECT_TRUE(r == 18 || out.empty()) << r;
  return out;
}

// The names are chosen to tell the rules apart: a plain 8.3 name, a long one, a hidden one, a
// directory that also fits *.TXT, and names that resemble .TXT or .TEX files only through their
// short form.
class DirSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    dir.Write("WAR.TXT", "12345");
    dir.Write("War and Peace.txt", "x");
    dir.Write(".hidden.txt", "h");
    dir.Write("notes.doc", "d");
    dir.MakeDir("sub.txt");
    // Backup and editor files, whose short names end in .TXT and .TEX.
    dir.Write("book.txt~", "b");
    dir.Write("#book.txt#", "e");
    dir.Write("notes.text", "n");
  }
  TScratchDir dir;
};

// The lists are compared in order, which for these files is the byte order of the real names:
// ".hidden.txt", "WAR.TXT", "War and Peace.txt", "sub.txt". Attribute 0 gives ordinary files;
// hidden files and directories appear when their bits are asked for, as 0x3F does. The long name
// is empty when the real name already serves as the short one.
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
      {"*.TXT", 0, true, {"WAR.TXT||" + a, "WARA~D9Z.TXT|War and Peace.txt|" + a}},
      {"*.TXT",
       0x3F,
       true,
       {"HIDD~DF6.TXT|.hidden.txt|" + h, "WAR.TXT||" + a, "WARA~D9Z.TXT|War and Peace.txt|" + a,
        "SUB.TXT||" + d}},
      {"*.TXT",
       sys::faDirectory,
       true,
       {"WAR.TXT||" + a, "WARA~D9Z.TXT|War and Peace.txt|" + a, "SUB.TXT||" + d}},
      // Without long names the real names are matched all the same; only
      // short names are reported.
      {"*.TXT", 0, false, {"WAR.TXT||" + a, "WARA~D9Z.TXT||" + a}},
      {"*Peace*", 0, true, {"WARA~D9Z.TXT|War and Peace.txt|" + a}},
      {"*Peace*", 0, false, {"WARA~D9Z.TXT||" + a}},
      {"war and peace.txt", 0, true, {"WARA~D9Z.TXT|War and Peace.txt|" + a}},
      // A generated name matches only when asked for by itself.
      {"wara~d9z.txt", 0, true, {"WARA~D9Z.TXT|War and Peace.txt|" + a}},
      {"WARA~*", 0, true, {}},
      {"*~D9Z.*", 0, false, {}},
      {"NOTES.DOC", 0, false, {"NOTES.DOC||" + a}},
      {"*.TEX", 0, true, {}},
      {"*.TEX", 0, false, {}},
      {"*.text", 0, true, {"NOTE~98B.TEX|notes.text|" + a}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(dir.Dir() + c.mask, c.attr, c.longNames), c.found) << c.mask;
}

TEST_F(DirSearch, SizeAndReadOnly) {
  // This replaces the whole mode, so the owner's write bit goes and the entry must report
  // faReadOnly beside faArchive.
  std::filesystem::permissions(dir.Of("WAR.TXT"), std::filesystem::perms::owner_read);
  sys::TDirSearch search;
  sys::TFoundEntry f;
  ASSERT_EQ(search.First(dir.Dir() + "WAR.TXT", 0, true, f), 0);
  EXPECT_EQ(f.Size, 5U);
  EXPECT_EQ(f.Attr, sys::faArchive | sys::faReadOnly);
  EXPECT_EQ(search.Next(f), 18);
  // A finished search stays finished: asking again repeats 18 and does not start over.
  EXPECT_EQ(search.Next(f), 18);
}

// Code 2 means the directory was read and nothing matched; 3 means the part before the mask is
// missing or, like WAR.TXT, is no directory.
TEST_F(DirSearch, ErrorCodes) {
  sys::DosCode r = 0;
  EXPECT_TRUE(Walk(dir.Dir() + "*.PDF", 0x3F, true, &r).empty());
  EXPECT_EQ(r, 2);
  EXPECT_TRUE(Walk(dir.Dir() + "nowhere/*.TXT", 0x3F, true, &r).empty());
  EXPECT_EQ(r, 3);
  EXPECT_TRUE(Walk(dir.Dir() + "WAR.TXT/*.*", 0x3F, true, &r).empty());
  EXPECT_EQ(r, 3);
}

// Mode 311: the files open, the directory does not list. A name given
// exactly is found all the same, and from then on opens by its short name
// too; a wildcard finds nothing and says why.
TEST_F(DirSearch, AnUnlistableDirectoryStillFindsExactNames) {
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::remove);
  // Root reads a directory whatever its mode, so the steps run through the unprivileged helper.
  // They hand their results back as strings, and the checks are made on those afterwards.
  const unprivileged::TRun run = unprivileged::Run({dir.Path()}, [&] {
    std::vector<std::string> out;
    sys::DosCode r = 0;
    out.push_back(std::to_string(sys::ListingError(dir.Dir())));
    out.push_back(std::to_string(sys::ListingError(dir.Dir() + "sub.txt")));
    out.push_back(std::to_string(sys::ListingError(dir.Dir() + "nowhere")));
    Walk(dir.Dir() + "*.TXT", 0x3F, true, &r);
    out.push_back(std::to_string(r));
    Walk(dir.Dir() + "NOSUCH.TXT", 0x3F, true, &r);
    // Even an exact name that is absent gives 5 here and not 2, because without a listing it
    // cannot be ruled out that some file has it as its short name.
    out.push_back(std::to_string(r));
    for (const std::string& e : Walk(dir.Dir() + "War and Peace.txt", 0x3F, true)) out.push_back(e);
    for (const std::string& e : Walk(dir.Dir() + "WAR.TXT", 0x3F, true)) out.push_back(e);
    sys::TFile file;
    // The short name is worked out from the long one, then opened; the last "0" expected below is
    // this open succeeding.
    out.push_back(
        std::to_string(file.OpenRead(dir.Dir() + sys::ShortNameIn(dir.Dir(), "War and Peace.txt"))));
    return out;
  });
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  const std::string warAndPeace = sys::GeneratedShortName("War and Peace.txt", 0);
  EXPECT_EQ(run.Values,
            (std::vector<std::string>{"5", "0", "3", "5", "5", warAndPeace + "|War and Peace.txt|32",
                                      "WAR.TXT||32", "0"}));
}

// Three names remain: WAR.TXT, "War and Peace.txt" and ALIAS.TXT, a link that leads to a regular
// file. ALIAS.TXT comes first in byte order.
TEST_F(DirSearch, PassesOverFifosAndDanglingLinks) {
  ASSERT_TRUE(dir.MakeFifo("PIPE.TXT"));
  std::filesystem::create_symlink(dir.Of("gone.txt"), dir.Of("LINK.TXT"));
  std::filesystem::create_symlink(dir.Of("WAR.TXT"), dir.Of("ALIAS.TXT"));
  auto found = Walk(dir.Dir() + "*.TXT", 0, true);
  EXPECT_EQ(found.size(), 3U);
  EXPECT_EQ(found.front().substr(0, 9), "ALIAS.TXT");
}

// TearDown runs before the members are destroyed, so the process has left the scratch directory by
// the time dir goes away.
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
  // A relative name, given as a CP866 alias, is looked up in the current directory; what is
  // reported afterwards is the long name.
  EXPECT_EQ(sys::SetCurrentDir("ПАПК~4O7"_866), 0);
  EXPECT_EQ(sys::GetCurrentDir(), dir.Dir() + std::string("Папка с книгами/"_866));
  EXPECT_EQ(sys::SetCurrentDir("/"), 0);
  EXPECT_EQ(sys::GetCurrentDir(), "/");
}

TEST_F(CurrentDir, ALongDirectoryIsHeldInItsShortForm) {
  std::string real = dir.Path();
  while (real.size() < 300) real += "/Книги, том " + std::to_string(real.size());
  std::filesystem::create_directories(real);
  ASSERT_EQ(sys::SetCurrentDir(sys::DisplayPath(real)), 0);
  const std::string shown = sys::GetCurrentDir();
  // The limit applies to the CP866 form with its closing slash, while real is counted in UTF-8,
  // where a Cyrillic letter takes two bytes.
  EXPECT_LE(shown.size(), 255U);
  EXPECT_EQ(sys::ResolvePath(shown), real + "/");
  // Leaving first makes the next call find the way back from the shown text alone.
  ASSERT_EQ(sys::SetCurrentDir("/"), 0);
  EXPECT_EQ(sys::SetCurrentDir(shown), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), real);
}

TEST_F(CurrentDir, RefusesWhatIsNoDirectory) {
  dir.Write("FILE.TXT", "x");
  EXPECT_EQ(sys::SetCurrentDir(dir.Of("nowhere")), 3);
  EXPECT_EQ(sys::SetCurrentDir(dir.Of("FILE.TXT")), 3);
  EXPECT_EQ(sys::SetCurrentDir(""), 3);
}

TEST_F(CurrentDir, NamesCp866CannotShowComeBackAsShortNames) {
  dir.MakeDir("日本");
  ASSERT_EQ(sys::SetCurrentDir(dir.Of("__~YSF")), 0);
  std::string shown = sys::GetCurrentDir();
  EXPECT_EQ(shown, dir.Dir() + "__~YSF/");
  EXPECT_EQ(sys::SetCurrentDir(shown), 0);
}

// The order is that of the names as shown, not as stored: "__~YSF" stands between "A dir" and "b",
// although 日本 would sort after "книги" on disk. Files and fifos are left out, and a missing
// directory gives an empty list.
TEST(Subdirectories, ListedByName) {
  TScratchDir dir;
  dir.MakeDir("b");
  dir.MakeDir("A dir");
  dir.MakeDir("日本");
  dir.MakeDir("книги");
  dir.Write("file.txt", "x");
  ASSERT_TRUE(dir.MakeFifo("pipe"));
  // Real names where CP866 can show them, so the list reads as on disk.
  std::vector<std::string> want = {"A dir", "__~YSF", "b", std::string("книги"_866)};
  EXPECT_EQ(sys::ListSubdirectories(dir.Path()), want);
  EXPECT_TRUE(sys::ListSubdirectories(dir.Of("nowhere")).empty());
}

}  // namespace
