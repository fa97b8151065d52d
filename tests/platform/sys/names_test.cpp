#include "platform/sys/names.h"

#include <gtest/gtest.h>

#include "platform/sys/cp866.h"
#include "platform/sys/scratch_dir.h"
#include "support/param_name.h"

namespace {

struct TAliasCase {
  std::vector<std::string> disk;  // real names (UTF-8)
  std::string name;               // the one looked at
  std::string_view shortName;     // CP866
  std::string_view longName;      // CP866
};

// Names the case in the test's name: the name looked at and what lies beside it.
void PrintTo(const TAliasCase& c, std::ostream* os) {
  *os << c.name;
  if (c.disk.size() > 1) {
    *os << " beside";
    for (const auto& other : c.disk)
      if (other != c.name) *os << ' ' << other;
  }
}

class ShortNames : public ::testing::TestWithParam<TAliasCase> {};

TEST_P(ShortNames, FollowTheLongNameVolumeRules) {
  const auto& c = GetParam();
  auto entries = sys::AssignShortNames(c.disk);
  const sys::TNameEntry* hit = nullptr;
  for (const auto& e : entries)
    if (e.DiskName == c.name) hit = &e;
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->ShortName, c.shortName);
  EXPECT_EQ(hit->LongName, c.longName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortNames,
    ::testing::Values(
        TAliasCase{{"WAR.TXT"}, "WAR.TXT", "WAR.TXT", ""}, TAliasCase{{"war.txt"}, "war.txt", "WAR.TXT", ""},
        TAliasCase{{"README"}, "README", "README", ""},
        TAliasCase{{"War and Peace.txt"}, "War and Peace.txt", "WARAND~1.TXT", "War and Peace.txt"},
        // The first in byte order keeps the folded name.
        TAliasCase{{"war.txt", "WAR.TXT"}, "WAR.TXT", "WAR.TXT", ""},
        TAliasCase{{"war.txt", "WAR.TXT"}, "war.txt", "WAR~1.TXT", "war.txt"},
        // A real file named like an alias keeps its name; the alias moves on.
        TAliasCase{
            {"War and Peace.txt", "WARAND~1.TXT"}, "War and Peace.txt", "WARAND~2.TXT", "War and Peace.txt"},
        TAliasCase{{"война.txt"}, "война.txt", "ВОЙНА.TXT"_866, ""},
        TAliasCase{{"длинное имя.txt"}, "длинное имя.txt", "ДЛИННО~1.TXT"_866, "длинное имя.txt"_866},
        // ё has no capital in the fixed table and stays as it is.
        TAliasCase{{"ёж.txt"}, "ёж.txt", "ёЖ.TXT"_866, ""},
        TAliasCase{{"日本.txt"}, "日本.txt", "__~1.TXT", "??.txt"},
        TAliasCase{{".bashrc"}, ".bashrc", "BASHRC~1", ".bashrc"},
        TAliasCase{{"archive.tar.gz"}, "archive.tar.gz", "ARCHIV~1.GZ", "archive.tar.gz"},
        TAliasCase{{"a+b.text"}, "a+b.text", "A_B~1.TEX", "a+b.text"},
        TAliasCase{{" .txt"}, " .txt", "_~1.TXT", " .txt"},
        TAliasCase{{"a\nb.txt"}, "a\nb.txt", "A_B~1.TXT", "a\nb.txt"},
        TAliasCase{{"bad\xFF.txt"}, "bad\xFF.txt", "BAD_~1.TXT", "bad?.txt"}),
    test_names::PrintedName());

TEST(ShortNames, NumbersGrowIntoTheName) {
  std::vector<std::string> disk;
  for (int i = 1; i <= 12; ++i) disk.push_back("Book number " + std::to_string(100 + i) + ".txt");
  auto entries = sys::AssignShortNames(disk);
  ASSERT_EQ(entries.size(), 12U);
  EXPECT_EQ(entries[0].ShortName, "BOOKNU~1.TXT");
  EXPECT_EQ(entries[8].ShortName, "BOOKNU~9.TXT");
  EXPECT_EQ(entries[9].ShortName, "BOOKN~10.TXT");
  EXPECT_EQ(entries[11].ShortName, "BOOKN~12.TXT");
}

TEST(ShortNames, DoNotDependOnTheOrderGiven) {
  std::vector<std::string> a = {"x y.txt", "X Y.txt", "xy.txt", "XY~1.TXT"};
  std::vector<std::string> b(a.rbegin(), a.rend());
  auto ea = sys::AssignShortNames(a);
  auto eb = sys::AssignShortNames(b);
  ASSERT_EQ(ea.size(), eb.size());
  for (std::size_t i = 0; i < ea.size(); ++i) {
    EXPECT_EQ(ea[i].DiskName, eb[i].DiskName);
    EXPECT_EQ(ea[i].ShortName, eb[i].ShortName);
  }
}

TEST(ShortNames, ValidShortNames) {
  struct {
    std::string_view name;
    bool valid;
  } cases[] = {{"A", true},    {"ABCDEFGH.TXT", true}, {"ABCDEFGHI", false},    {"A.TEXT", false},
               {"A.", false},  {".TXT", false},        {"A.B.C", false},        {"A B.TXT", false},
               {"A+B", false}, {"$~!_#.{}", true},     {"КНИГА.ТХТ"_866, true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(sys::IsShortName(c.name), c.valid) << c.name;
}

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
               {"", "A", false},
               {"*", "", true}};
  for (const auto& c : cases)
    EXPECT_EQ(sys::MatchesMask(c.mask, c.name), c.match) << c.mask << " ~ " << c.name;
}

TEST(Masks, ManyStarsStayFast) {
  std::string name(255, 'a');
  EXPECT_FALSE(sys::MatchesMask("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
}

TEST(Fold, CapitalsOfCodePage866) {
  EXPECT_EQ(sys::FoldText("abcXYZ абвгдежзийклмноп рстуфхцчшщъыьэюя ёЁ"_866),
            "ABCXYZ АБВГДЕЖЗИЙКЛМНОП РСТУФХЦЧШЩЪЫЬЭЮЯ ёЁ"_866);
}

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
      {"WARAND~1.TXT", "War and Peace.txt"},
      {"warand~1.txt", "War and Peace.txt"},
      {"war and peace.TXT", "War and Peace.txt"},
      {std::string("КНИГА.TXT"_866), "книга.txt"},
      {"??.txt", "日本.txt"},
      {"__~1.TXT", "日本.txt"},
      {"LONGDI~1/INNER.TXT", "Long Dir Name/inner.txt"},
      {"long dir name/Inner.txt", "Long Dir Name/inner.txt"},
      {"missing.txt", "missing.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Disk(d + c.asked), d + c.disk) << c.asked;
}

TEST_F(Resolve, OwnShortNameWinsOverAnotherFilesLongName) {
  // "War.txt" keeps WAR.TXT; "war.txt" becomes WAR~1.TXT with that long name.
  dir.Write("War.txt", "W");
  EXPECT_EQ(Disk(dir.Of("WAR.TXT")), dir.Of("War.txt"));
  EXPECT_EQ(Disk(dir.Of("WAR~1.TXT")), dir.Of("war.txt"));
}

TEST_F(Resolve, SeesFilesMadeAMomentAgo) {
  EXPECT_EQ(Disk(dir.Of("NEW.TXT")), dir.Of("NEW.TXT"));
  dir.Write("new.txt", "n");
  EXPECT_EQ(Disk(dir.Of("NEW.TXT")), dir.Of("new.txt"));
  dir.Write("New Book.txt", "n");
  EXPECT_EQ(Disk(dir.Of("NEWBOO~1.TXT")), dir.Of("New Book.txt"));
}

TEST_F(Resolve, DisplayPathGivesBackTheSameDirectory) {
  dir.MakeDir("日本");
  std::string disk = dir.Of("日本");
  std::string shown = sys::DisplayPath(disk);
  EXPECT_EQ(shown, dir.Dir() + "__~1");
  EXPECT_EQ(sys::ResolvePath(shown), disk);
  EXPECT_EQ(sys::DisplayPath(dir.Of("книга.txt")), dir.Dir() + std::string("книга.txt"_866));
}

}  // namespace
