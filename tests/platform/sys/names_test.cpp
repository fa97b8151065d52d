/*
 * Checks how real file names map to DOS 8.3 names and back. The first tests work on plain lists
 * and strings: AssignShortNames gives a whole directory its aliases, IsShortName and MatchesMask
 * judge single names, and FoldText supplies the capitals. The later ones make files in a scratch
 * directory and go the other way, from a CP866 path typed in some case or short form to the UTF-8
 * path on disk. Both halves rest on the same aliases, written out as fixed values such as
 * WARA~D9Z.TXT, so a change in how they are made shows up in both.
 */
#include "platform/sys/names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "support/param_name.h"

namespace {

// One name and the directory it lies in. An empty longName means that the real name, once folded
// to capitals, is itself the short name, so there is no separate long one to report.
struct TAliasCase {
  std::vector<std::string> disk;  // real names (UTF-8)
  // Must also stand in disk, or the test finds no entry for it and stops.
  std::string name;               // the one looked at
  std::string_view shortName;     // CP866
  std::string_view longName;      // CP866
};

// Names the case in the test's name: the name looked at and what lies beside it.
void PrintTo(const TAliasCase& c, std::ostream* os) {
  *os << c.name;
  // Two cases may look at the same pair of files from either side; naming the neighbour, as in
  // "war.txt beside WAR.TXT", keeps their printed names apart and tells them from a file tested
  // alone.
  if (c.disk.size() > 1) {
    *os << " beside";
    for (const auto& other : c.disk)
      if (other != c.name) *os << ' ' << other;
  }
}

class ShortNames : public ::testing::TestWithParam<TAliasCase> {};

// The whole directory is passed in, not just the name looked at, since neighbours can take a name
// away: beside WAR.TXT, "war.txt" has to become WAR~T3B.TXT.
TEST_P(ShortNames, FollowTheLongNameVolumeRules) {
  const auto& c = GetParam();
  auto entries = sys::AssignShortNames(c.disk);
  const sys::TNameEntry* hit = nullptr;
  for (const auto& e : entries)
    if (e.DiskName == c.name) hit = &e;
  // Has to stop the test here, because the lines below read through the pointer.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->ShortName, c.shortName);
  EXPECT_EQ(hit->LongName, c.longName);
}

// The generated names are known values: records stored on disk name books
// by them, so the hash may never change.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortNames,
    ::testing::Values(
        TAliasCase{{"WAR.TXT"}, "WAR.TXT", "WAR.TXT", ""}, TAliasCase{{"war.txt"}, "war.txt", "WAR.TXT", ""},
        TAliasCase{{"README"}, "README", "README", ""},
        TAliasCase{{"War and Peace.txt"}, "War and Peace.txt", "WARA~D9Z.TXT", "War and Peace.txt"},
        TAliasCase{{"War and Peace (notes).txt"},
                   "War and Peace (notes).txt",
                   "WARA~I3O.TXT",
                   "War and Peace (notes).txt"},
        TAliasCase{{"Collected works.txt"}, "Collected works.txt", "COLL~XSV.TXT", "Collected works.txt"},
        TAliasCase{
            {"Collected stories.txt"}, "Collected stories.txt", "COLL~55S.TXT", "Collected stories.txt"},
        // The first in byte order keeps the folded name.
        TAliasCase{{"war.txt", "WAR.TXT"}, "WAR.TXT", "WAR.TXT", ""},
        TAliasCase{{"war.txt", "WAR.TXT"}, "war.txt", "WAR~T3B.TXT", "war.txt"},
        TAliasCase{{"война.txt"}, "война.txt", "ВОЙНА.TXT"_866, ""},
        TAliasCase{{"длинное имя.txt"}, "длинное имя.txt", "ДЛИН~67Q.TXT"_866, "длинное имя.txt"_866},
        // ё is a letter of names like any other.
        TAliasCase{{"ёж.txt"}, "ёж.txt", "ЁЖ.TXT"_866, ""},
        TAliasCase{{"ёжик на юге.txt"}, "ёжик на юге.txt", "ЁЖИК~BI7.TXT"_866, "ёжик на юге.txt"_866},
        TAliasCase{{"日本.txt"}, "日本.txt", "__~22N.TXT", "??.txt"},
        TAliasCase{{"josé"}, "josé", "JOS_~92C", "jos?"},
        // Never a dot or a blank first.
        TAliasCase{{".bashrc"}, ".bashrc", "BASH~OL5", ".bashrc"},
        TAliasCase{{" .txt"}, " .txt", "_~X16.TXT", " .txt"},
        TAliasCase{{"archive.tar.gz"}, "archive.tar.gz", "ARCH~MSX.GZ", "archive.tar.gz"},
        TAliasCase{{"a+b.text"}, "a+b.text", "A_B~CN3.TEX", "a+b.text"},
        TAliasCase{{"a\nb.txt"}, "a\nb.txt", "A_B~USH.TXT", "a\nb.txt"},
        TAliasCase{{"bad\xFF.txt"}, "bad\xFF.txt", "BAD_~993.TXT", "bad?.txt"}),
    test_names::PrintedName());

// "Book 255.txt" and "Book 44.txt" share the alias BOOK~VHT.TXT.
TEST(ShortNames, ATrueClashIsSettledByByteOrder) {
  // "Book 255.txt" sorts before "Book 44.txt" because '2' is less than '4'; the numbers are not
  // compared as numbers. The loser gets a different alias, JR6 in place of VHT, and a real file
  // named like the alias beats both.
  struct {
    std::vector<std::string> disk;
    std::string name;
    std::string_view shortName;
  } cases[] = {
      {{"Book 44.txt"}, "Book 44.txt", "BOOK~VHT.TXT"},
      {{"Book 255.txt"}, "Book 255.txt", "BOOK~VHT.TXT"},
      // The first in byte order keeps it, whatever the order given.
      {{"Book 44.txt", "Book 255.txt"}, "Book 255.txt", "BOOK~VHT.TXT"},
      {{"Book 44.txt", "Book 255.txt"}, "Book 44.txt", "BOOK~JR6.TXT"},
      // A real file that carries the alias as its own name keeps it.
      {{"Book 255.txt", "BOOK~VHT.TXT"}, "BOOK~VHT.TXT", "BOOK~VHT.TXT"},
      {{"Book 255.txt", "BOOK~VHT.TXT"}, "Book 255.txt", "BOOK~LAB.TXT"},
  };
  for (const auto& c : cases) {
    // Stays empty when the name is missing from the result, which then fails the comparison.
    std::string got;
    for (const auto& e : sys::AssignShortNames(c.disk))
      if (e.DiskName == c.name) got = e.ShortName;
    EXPECT_EQ(got, c.shortName) << c.name << " among " << c.disk.size();
  }
}

// Neighbours come and go at random; a name whose alias no other name of the
// directory claims keeps the alias it has alone.
TEST(ShortNames, DoNotDependOnTheNeighbours) {
  // The pool holds deliberate rivals: "WAR.TXT" and "war.txt" fold to the same name, and
  // "WARA~D9Z.TXT" is a real name equal to the alias of "War and Peace.txt".
  const std::vector<std::string> pool = {"War and Peace.txt",
                                         "War and Peace (notes).txt",
                                         "War and Peace 2.txt",
                                         "war and peace.txt",
                                         "WAR.TXT",
                                         "war.txt",
                                         "Warandpeace.txt",
                                         "War.and.Peace.txt",
                                         "Война и мир.txt",
                                         "война и мир.txt",
                                         "Война.txt",
                                         "日本.txt",
                                         "日本語.txt",
                                         "josé.txt",
                                         "José.txt",
                                         ".war.txt",
                                         "book.txt~",
                                         "#book.txt#",
                                         "notes.text",
                                         "WARA~D9Z.TXT"};
  // The alias each pool name gets in a directory of its own, the yardstick for the rounds below.
  std::map<std::string, std::string> alone;
  for (const auto& n : pool) alone[n] = sys::AssignShortNames({n}).front().ShortName;
  // A fixed seed, used without a library distribution, gives the same directories on each run, so
  // a failure can be repeated.
  std::mt19937 random(866);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> set;
    for (const auto& n : pool)
      if (random() % 2 == 0) set.push_back(n);
    // Up to 29 more names crowd in on the WARA stem, to provoke clashes that the pool alone would
    // not.
    for (int extra = static_cast<int>(random() % 30); extra > 0; --extra)
      set.push_back("War a" + std::to_string(random() % 100000) + ".txt");  // the stem of War and Peace
    auto entries = sys::AssignShortNames(set);
    std::map<std::string, int> claims;
    // Counts how many names of this directory would take the same alias if each were alone. With
    // both "War and Peace.txt" and "WARA~D9Z.TXT" present, WARA~D9Z.TXT counts 2.
    for (const auto& e : entries) ++claims[sys::AssignShortNames({e.DiskName}).front().ShortName];
    std::set<std::string> seen;
    for (const auto& e : entries) {
      EXPECT_TRUE(sys::IsShortName(e.ShortName)) << e.DiskName << " -> " << e.ShortName;
      // Uniqueness is required of the whole directory, clashing names included.
      EXPECT_TRUE(seen.insert(e.ShortName).second) << e.ShortName << " given twice";
      auto it = alone.find(e.DiskName);
      // Names with a rival are left out, as one of them has to give way. The extra names are not
      // in alone, so for them just the form and the uniqueness are checked.
      if (it != alone.end() && claims[it->second] == 1) {
        EXPECT_EQ(e.ShortName, it->second) << e.DiskName;
      }
    }
  }
}

TEST(ShortNames, DoNotDependOnTheOrderGiven) {
  // Covers the ways names can compete: two that fold alike, two with the same alias, and a real
  // file that already bears that alias.
  std::vector<std::string> a = {"x y.txt",     "X Y.txt",      "xy.txt",
                                "Book 44.txt", "Book 255.txt", "BOOK~VHT.TXT"};
  std::vector<std::string> b(a.rbegin(), a.rend());
  auto ea = sys::AssignShortNames(a);
  auto eb = sys::AssignShortNames(b);
  ASSERT_EQ(ea.size(), eb.size());
  // Compared position by position, so the order of the result must not depend on the input either,
  // not merely the alias of each name.
  for (std::size_t i = 0; i < ea.size(); ++i) {
    EXPECT_EQ(ea[i].DiskName, eb[i].DiskName);
    EXPECT_EQ(ea[i].ShortName, eb[i].ShortName);
  }
}

// "Book 44.txt" and "Book 255.txt" are both in the list, so at least one clash is certain and the
// way out of it is exercised in a crowded directory.
TEST(ShortNames, ThousandsOfOneStemStillGetNamesOfTheirOwn) {
  std::vector<std::string> disk;
  disk.reserve(3000);
  for (int i = 0; i < 3000; ++i) disk.push_back("Book " + std::to_string(i) + ".txt");
  std::set<std::string> seen;
  for (const auto& e : sys::AssignShortNames(disk)) EXPECT_TRUE(seen.insert(e.ShortName).second);
  // Catches names left out of the result, which the uniqueness check alone would let pass.
  EXPECT_EQ(seen.size(), disk.size());
}

// The form is one to eight characters, then optionally a dot and one to three more. So the nine
// letters of "ABCDEFGHI" fail, as do a dot with nothing after it, an empty stem, a second dot, a
// blank and a plus sign. Cyrillic capitals in CP866 are as good as Latin ones.
TEST(ShortNames, ValidShortNames) {
  struct {
    std::string_view name;
    bool valid;
  } cases[] = {{"A", true},    {"ABCDEFGH.TXT", true}, {"ABCDEFGHI", false},    {"A.TEXT", false},
               {"A.", false},  {".TXT", false},        {"A.B.C", false},        {"A B.TXT", false},
               {"A+B", false}, {"$~!_#.{}", true},     {"КНИГА.ТХТ"_866, true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(sys::IsShortName(c.name), c.valid) << c.name;
}

// Case is ignored on both sides, and '*' runs across dots, so "*.TXT" takes "a.b.txt". A final
// ".*" or "." also fits a name without a dot: "A.*" takes "A", and "*." takes "README" but not
// "A.TXT". '?' may stand for nothing just before a dot, yet in "W?R.TXT" against "WR.TXT" it uses
// up the R, and the mask's own R then meets the dot and fails.
TEST(Masks, MatchAsDosDoes) {
  struct {
    std::string_view mask, name;
    bool match;
  } cases[] = {{"*.TXT", "WAR.TXT", true},
               {"*.TXT", "war.txt", true},
               {"*.txt", "WAR.TXT", true},
               {"*.TXT", "WAR.DOC", false},
               {"*.TXT", "TXT", false},
               {"*.TXT", "War and Peace.txt", true},
               {"*.*", "README", true},
               {"*.*", "A.B.C", true},
               {"*", "A.TXT", true},
               {"*.", "README", true},
               {"*.", "A.TXT", false},
               {"A.*", "A", true},
               {"W?R.TXT", "WAR.TXT", true},
               {"W?R.TXT", "WR.TXT", false},
               {"WAR?.TXT", "WAR.TXT", true},  // '?' at a dot matches nothing
               {"?.TXT", ".TXT", true},
               {"WA?.TXT", "WA.TXT", true},
               {"W*.TXT", "WAR.TXT", true},
               {"*A*E*", "War and Peace.txt", true},
               {"*Z*", "War and Peace.txt", false},
               {"WAR.TXT", "WAR.TXT", true},
               {"WAR.TXT", "WAR.TXTX", false},
               {"КНИГА.*"_866, "книга.txt"_866, true},
               {"*.ION", "DESCRIPT.ION", true},
               {"*.TXT", "a.b.txt", true},
               {"*.TXT", "book.txt~", false},
               {"*.TXT", ".txt", true},
               {"*.TXT", "XTXT", false},
               {"WAR.", "WAR", true},
               {"WAR.", "WAR.TXT", false},
               {"*AR.TXT", "WAR.TXT", true},
               {"*AR.TXT", "AR.TXT", true},
               {"*.FB2.ZIP", "tolstoy.fb2.zip", true},
               {"*.FB2.ZIP", "Война и мир.FB2.Zip"_866, true},
               {"*.FB2.ZIP", "tolstoy.zip", false},
               {"*.FB2.ZIP", "tolstoy.fb2", false},
               {"*.FB2.ZIP", "a.fb2.zip.part", false},
               {"*.FB2", "tolstoy.fb2.zip", false},
               {"*.ZIP", "tolstoy.fb2.zip", true},
               {"*.EPUB", "book.epub", true},
               {"", "A", false},
               {"*", "", true}};
  for (const auto& c : cases)
    EXPECT_EQ(sys::MatchesMask(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
}

TEST(Masks, ManyStarsStayFast) {
  // The name has no 'b', so the mask can never match, and a matcher that retried each way of
  // sharing the letters among the stars would practically never finish. No time is measured; such
  // a matcher would show itself by hanging here.
  std::string name(255, 'a');
  EXPECT_FALSE(sys::MatchesMask("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
}

// The small Cyrillic letters lie in two blocks of CP866, so one offset will not do: а is 0xA0 and
// goes to 0x80, р is 0xE0 and goes to 0x90. The letters after them, such as ё at 0xF1 with Ё at
// 0xF0, sit beside their capitals. The signs at the end must stay as they are.
TEST(Fold, CapitalsOfCodePage866) {
  EXPECT_EQ(sys::FoldText("abcXYZ абвгдежзийклмноп рстуфхцчшщъыьэюя ёЁ єЄ їЇ ўЎ °■"_866),
            "ABCXYZ АБВГДЕЖЗИЙКЛМНОП РСТУФХЦЧШЩЪЫЬЭЮЯ ЁЁ ЄЄ ЇЇ ЎЎ °■"_866);
}

// The directory has one file for each kind of lookup: a name that differs from its short form in
// case alone, a long one, a Cyrillic one, one that CP866 cannot show, and a file inside a
// directory with a long name.
class Resolve : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    dir.Write("war.txt", "w");
    dir.Write("War and Peace.txt", "p");
    dir.Write("книга.txt", "k");
    dir.Write("日本.txt", "j");
    dir.MakeDir("Long Dir Name");
    dir.Write("Long Dir Name/inner.txt", "i");
  }
  // Takes a path in CP866 and gives the real one in UTF-8.
  std::string Disk(std::string_view cp866Path) { return sys::ResolvePath(cp866Path); }
  TScratchDir dir;
};

TEST_F(Resolve, LastComponentByExactLongThenShortName) {
  const std::string d = dir.Dir();
  struct {
    std::string asked;
    std::string disk;
  } cases[] = {
      {"war.txt", "war.txt"},
      {"WAR.TXT", "war.txt"},
      {"War.Txt", "war.txt"},
      {"WARA~D9Z.TXT", "War and Peace.txt"},
      {"wara~d9z.txt", "War and Peace.txt"},
      {"war and peace.TXT", "War and Peace.txt"},
      {std::string("КНИГА.TXT"_866), "книга.txt"},
      {"??.txt", "日本.txt"},
      {"__~22N.TXT", "日本.txt"},
      {"LONG~KIZ/INNER.TXT", "Long Dir Name/inner.txt"},
      {"long dir name/Inner.txt", "Long Dir Name/inner.txt"},
      {"missing.txt", "missing.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Disk(d + c.asked), d + c.disk) << c.asked;
}

TEST_F(Resolve, OwnShortNameWinsOverAnotherFilesLongName) {
  // "War.txt" keeps WAR.TXT; "war.txt" becomes WAR~T3B.TXT with that long name.
  dir.Write("War.txt", "W");
  // Ignoring case, WAR.TXT fits both files: it is the short name of "War.txt" and the long name of
  // "war.txt". The short name must win, or "War.txt" could not be reached by the name that
  // listings give it.
  EXPECT_EQ(Disk(dir.Of("WAR.TXT")), dir.Of("War.txt"));
  EXPECT_EQ(Disk(dir.Of("WAR~T3B.TXT")), dir.Of("war.txt"));
}

// Records of earlier versions name books by aliases numbered in byte order;
// a lookup that finds nothing else still takes them.
TEST_F(Resolve, AliasesOfEarlierVersionsStillOpenTheirBooks) {
  // Numbered in byte order, this file comes before "War and Peace.txt", since a blank (0x20) is
  // less than a dot (0x2E). That is why WARAND~1 means the notes and WARAND~2 the book.
  dir.Write("War and Peace (notes).txt", "n");
  dir.Write("WARA~D9Z.TXT", "a real file of that name");
  const std::string d = dir.Dir();
  struct {
    std::string asked;
    std::string disk;
  } cases[] = {
      {"WARAND~1.TXT", "War and Peace (notes).txt"},
      {"warand~2.txt", "War and Peace.txt"},
      {"__~1.TXT", "日本.txt"},
      {"LONGDI~1/INNER.TXT", "Long Dir Name/inner.txt"},
      {"WARAND~3.TXT", "WARAND~3.TXT"},  // never given: nothing
      {"WARA~D9Z.TXT", "WARA~D9Z.TXT"},  // the real file keeps its name
  };
  for (const auto& c : cases) EXPECT_EQ(Disk(d + c.asked), d + c.disk) << c.asked;
  // A real file carries WARA~D9Z.TXT, so War and Peace has its salted alias.
  EXPECT_EQ(sys::ShortNameIn(dir.Path(), "WARAND~2.TXT"), "WARA~2WA.TXT");
  // An old alias is translated to the present one. No other file claims the alias of the notes, so
  // they keep the one they have alone.
  EXPECT_EQ(sys::ShortNameIn(dir.Path(), "WARAND~1.TXT"), "WARA~I3O.TXT");

  // The form alone decides here, with no directory consulted: a stem, a tilde and a number from 1
  // up, at most eight characters before the extension. "BOOKN~12" has exactly eight and passes,
  // "ABCDEFG~1" has nine and fails, and D9Z is no number.
  struct {
    std::string_view name;
    bool legacy;
  } names[] = {{"WARAND~1.TXT", true}, {"BOOKN~12.TXT", true}, {"__~1", true},      {"WARA~D9Z.TXT", false},
               {"WAR.TXT", false},     {"~1.TXT", false},      {"AB~0.TXT", false}, {"ABCDEFG~1.TXT", false}};
  for (const auto& n : names) EXPECT_EQ(sys::IsLegacyAlias(n.name), n.legacy) << n.name;
}

// Lookups and writes alternate without a pause, so a directory listing remembered from the lookup
// before would give the old answer. The same question, NEW.TXT, first comes back unchanged and
// then finds "new.txt".
TEST_F(Resolve, SeesFilesMadeAMomentAgo) {
  EXPECT_EQ(Disk(dir.Of("NEW.TXT")), dir.Of("NEW.TXT"));
  dir.Write("new.txt", "n");
  EXPECT_EQ(Disk(dir.Of("NEW.TXT")), dir.Of("new.txt"));
  dir.Write("New Book.txt", "n");
  EXPECT_EQ(Disk(dir.Of("NEWB~VNL.TXT")), dir.Of("New Book.txt"));
}

// The alias stands in just for the component that CP866 cannot show. A name it can show is
// converted but not folded, so "книга.txt" keeps its small letters.
TEST_F(Resolve, DisplayPathGivesBackTheSameDirectory) {
  dir.MakeDir("日本");
  std::string disk = dir.Of("日本");
  std::string shown = sys::DisplayPath(disk);
  EXPECT_EQ(shown, dir.Dir() + "__~YSF");
  EXPECT_EQ(sys::ResolvePath(shown), disk);
  EXPECT_EQ(sys::DisplayPath(dir.Of("книга.txt")), dir.Dir() + std::string("книга.txt"_866));
}

// A directory path of 300 bytes: held in 255 by short names from the
// deepest component up, and still the same directory.
TEST(ShortFormPath, FitsALongPathAndNamesTheSamePlace) {
  TScratchDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // Each turn adds 27 or 28 bytes, the number being the length so far, until the path has at least
  // 300.
  std::string real = dir.Path();
  while (real.size() < 300) real += "/Collected works, volume " + std::to_string(real.size());
  std::filesystem::create_directories(real);
  const std::string shown = sys::DisplayPath(real) + "/";
  // Makes sure that there is something to shorten; otherwise the checks below would prove nothing.
  ASSERT_GT(shown.size(), 255U);
  // Near the end of the path, turning a 28-byte component with its slash into "/COLL~" and three
  // characters saves 19 bytes, so three or four of the deepest are enough to get down to 255.
  const std::string fitted = sys::ShortFormPath(shown, 255);
  EXPECT_LE(fitted.size(), 255U);
  EXPECT_EQ(fitted.back(), '/');
  EXPECT_EQ(fitted.substr(0, dir.Path().size()), dir.Path());
  EXPECT_NE(fitted.find("COLL~"), std::string::npos);
  // The mixture of long and short components must still lead to the real directory, with the
  // closing slash kept.
  EXPECT_EQ(sys::ResolvePath(fitted), real + "/");
  // The deepest components go first: the first long one is kept when the
  // rest suffice.
  EXPECT_EQ(fitted.substr(0, dir.Path().size() + 2), dir.Path() + "/C");
  // What fits, and what names nothing, stays as it is.
  EXPECT_EQ(sys::ShortFormPath(shown, 400), shown);
  // At 309 bytes this is over the limit, but there is nothing on disk to take a short name from.
  // It comes back at full length, so a caller cannot take a result within the limit for granted.
  const std::string nowhere = "/nowhere" + std::string(300, 'x') + "/";
  EXPECT_EQ(sys::ShortFormPath(nowhere, 255), nowhere);
}

}  // namespace
