// Help files: round trip, checked reading of damaged files, layout.
#include "platform/help/help_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"

namespace {

std::vector<THelpTopic> SampleTopics() {
  THelpTopic book{100, std::string("Окно книги"_866), {}};
  book.Paragraphs.push_back(
      {true, std::string("Листать: клавиши со стрелками. См. поиск."_866), {{35, 5, 1}}});
  book.Paragraphs.push_back({false, "", {}});
  book.Paragraphs.push_back({false, std::string("  F7   поиск\n  F1   справка"_866), {{7, 5, 1}}});
  THelpTopic find{1, std::string("Поиск"_866), {}};
  find.Paragraphs.push_back({true, std::string("Назад"_866), {{0, 5, 100}}});
  // Given out of order: the file keeps them sorted by context.
  return {book, find};
}

std::string SampleFile() { return EncodeHelpFile(SampleTopics()); }

void PutU16At(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

TEST(HelpFile, RoundTripKeepsEveryTopicInContextOrder) {
  const THelpFile f = THelpFile::FromBytes(SampleFile());
  ASSERT_TRUE(f.Ok());
  ASSERT_EQ(f.Topics().size(), 2u);
  EXPECT_EQ(f.Topics()[0].Context, 1);
  std::vector<THelpTopic> want = SampleTopics();
  ASSERT_NE(f.GetTopic(100), nullptr);
  EXPECT_EQ(*f.GetTopic(100), want[0]);
  EXPECT_EQ(*f.GetTopic(1), want[1]);
  EXPECT_EQ(f.GetTopic(0), nullptr);
  EXPECT_EQ(f.GetTopic(2), nullptr);
}

TEST(HelpFile, EveryPrefixOfAValidFileIsDamaged) {
  const std::string bytes = SampleFile();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const THelpFile f = THelpFile::FromBytes(bytes.substr(0, n));
    EXPECT_EQ(f.Status(), hfDamaged) << "prefix of " << n;
    EXPECT_TRUE(f.Topics().empty());
    EXPECT_EQ(f.GetTopic(100), nullptr);
  }
}

TEST(HelpFile, RandomBytesAndFlippedBytesNeverCrash) {
  std::mt19937 rng(866);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string junk(static_cast<std::size_t>(rng() % 300), '\0');
    for (char& c : junk) c = static_cast<char>(byte(rng));
    if (round % 2 == 1) junk.replace(0, std::min(junk.size(), kHelpSignature.size()), kHelpSignature);
    EXPECT_FALSE(THelpFile::FromBytes(junk).Ok());
  }
  // A flipped byte may leave a readable file (a different letter); whatever
  // is accepted must lay out without fault.
  const std::string good = SampleFile();
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
      const THelpFile f = THelpFile::FromBytes(bad);
      for (const THelpTopic& t : f.Topics()) (void)LayoutTopic(t, 10);
    }
  }
}

// Offsets in SampleFile(): header 14 bytes, index at 14 (context 1 first),
// topic 1 at 34: title length, "Поиск", paragraph count, kind at 42, text
// length at 43, text at 45, reference count at 50, the reference at 52.
struct TDamage {
  const char* what;
  void (*apply)(std::string&);
};

const TDamage kDamages[] = {
    {"foreign signature", [](std::string& s) { s[0] = 'X'; }},
    {"newer version", [](std::string& s) { s[7] = 2; }},
    {"size field too large", [](std::string& s) { s[8] = static_cast<char>(s[8] + 1); }},
    {"no topics", [](std::string& s) { PutU16At(s, 12, 0); }},
    {"index out of order", [](std::string& s) { PutU16At(s, 14, 200); }},
    {"topic inside the header", [](std::string& s) { PutU16At(s, 16, 2); }},
    {"topic past the end", [](std::string& s) { PutU16At(s, 20, 0xFFFF); }},
    {"topic shorter than its contents", [](std::string& s) { s[20] = static_cast<char>(s[20] - 1); }},
    {"topics overlap", [](std::string& s) { PutU16At(s, 26, 34); }},
    {"unknown paragraph kind", [](std::string& s) { s[42] = 7; }},
    {"reference past its text", [](std::string& s) { PutU16At(s, 52, 3); }},
    {"empty reference", [](std::string& s) { PutU16At(s, 54, 0); }},
    {"reference to a missing topic", [](std::string& s) { PutU16At(s, 56, 5); }},
    {"paragraph count beyond the topic", [](std::string& s) { PutU16At(s, 40, 60000); }},
    {"line feed in a wrapped paragraph", [](std::string& s) { s[45] = '\n'; }},
};

TEST(HelpFile, DamagedFieldsAreRejected) {
  const std::string good = SampleFile();
  ASSERT_EQ(good.substr(35, 5), "Поиск"_866);
  ASSERT_TRUE(THelpFile::FromBytes(good).Ok());
  for (const TDamage& d : kDamages) {
    std::string bad = good;
    d.apply(bad);
    const THelpFile f = THelpFile::FromBytes(bad);
    EXPECT_EQ(f.Status(), hfDamaged) << d.what;
    EXPECT_TRUE(f.Topics().empty()) << d.what;
  }
}

TEST(HelpFile, OpeningReportsMissingUnreadableAndDamagedFiles) {
  const std::string dir = testing::TempDir();
  const std::string path = dir + "help_file_test.hlp";
  {
    std::ofstream out(path, std::ios::binary);
    out << SampleFile();
  }
  EXPECT_TRUE(THelpFile(path).Ok());
  EXPECT_NE(THelpFile(path).GetTopic(100), nullptr);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << SampleFile().substr(0, 30);
  }
  EXPECT_EQ(THelpFile(path).Status(), hfDamaged);
  std::remove(path.c_str());
  EXPECT_EQ(THelpFile(path).Status(), 2);  // file not found
  EXPECT_EQ(THelpFile(dir).Status(), 5);   // a directory: access denied
}

std::vector<std::string> Lines(const THelpLayout& l) { return l.Lines; }

TEST(HelpLayout, WrapsBetweenWordsAndCutsOverlongWords) {
  THelpTopic t{0,
               "Title",
               {{true, "aa bb  cc ddddddddd e", {}}, {false, "", {}}, {false, " kept line stays whole", {}}}};
  const THelpLayout l = LayoutTopic(t, 5);
  EXPECT_EQ(Lines(l), (std::vector<std::string>{"Title", "", "aa bb", "cc", "ddddd", "dddd", "e", "",
                                                " kept line stays whole"}));
  EXPECT_EQ(l.Width, 22);
  // Width below one still makes progress.
  EXPECT_EQ(LayoutTopic({0, "", {{true, "ab", {}}}}, 0).Lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(LayoutTopic({0, "", {{true, "", {}}}}, 10).Lines, (std::vector<std::string>{""}));
  // Spaces inside a line stay as written; at a break they vanish.
  EXPECT_EQ(LayoutTopic({0, "", {{true, "[   120/  4517]  x", {}}}}, 16).Lines,
            (std::vector<std::string>{"[   120/  4517]", "x"}));
}

TEST(HelpLayout, CrossReferencesFollowTheirWordsAcrossLines) {
  const THelpTopic t{
      0,
      "",
      {{true, "see the search dialog now", {{0, 3, 2}, {8, 13, 1}}}, {false, "x\n  F7 find", {{4, 2, 3}}}}};
  const THelpLayout l = LayoutTopic(t, 12);
  ASSERT_EQ(Lines(l), (std::vector<std::string>{"see the", "search", "dialog now", "x", "  F7 find"}));
  ASSERT_EQ(l.Links.size(), 3u);
  EXPECT_EQ(l.Links[0].Target, 2);
  ASSERT_EQ(l.Links[0].Spans.size(), 1u);
  EXPECT_EQ(l.Links[0].Spans[0].Line, 0);
  EXPECT_EQ(l.Links[0].Spans[0].Length, 3);
  // "search dialog" breaks after "search": two pieces, no trailing blank.
  ASSERT_EQ(l.Links[1].Spans.size(), 2u);
  EXPECT_EQ(l.Links[1].Spans[0].Line, 1);
  EXPECT_EQ(l.Links[1].Spans[0].Column, 0);
  EXPECT_EQ(l.Links[1].Spans[0].Length, 6);
  EXPECT_EQ(l.Links[1].Spans[1].Line, 2);
  EXPECT_EQ(l.Links[1].Spans[1].Length, 6);
  // On a kept line the reference keeps its column.
  ASSERT_EQ(l.Links[2].Spans.size(), 1u);
  EXPECT_EQ(l.Links[2].Spans[0].Line, 4);
  EXPECT_EQ(l.Links[2].Spans[0].Column, 2);
  EXPECT_EQ(l.Links[2].Spans[0].Length, 2);
  // A reference of several words on one line is one piece, spaces included.
  const THelpLayout wide = LayoutTopic(t, 40);
  ASSERT_EQ(wide.Links[1].Spans.size(), 1u);
  EXPECT_EQ(wide.Links[1].Spans[0].Column, 8);
  EXPECT_EQ(wide.Links[1].Spans[0].Length, 13);
}

// A help directory whose name CP866 has no letters for is held by its short
// name; the help file opens through that path.
TEST(HelpFile, OpensFromADirectoryShownByItsShortName) {
  for (const char* name : {"josé", "Straße", "Київ", "日本", "📚 help"}) {
    TScratchDir dir;
    ASSERT_FALSE(dir.Path().empty());
    dir.MakeDir(name);
    dir.Write(std::string(name) + "/KALIPSON.HLP", SampleFile());
    const std::string shown = sys::DisplayPath(dir.Of(name));
    ASSERT_NE(shown, dir.Of(name));
    const THelpFile f(shown + "/KALIPSON.HLP");
    EXPECT_TRUE(f.Ok()) << name;
    EXPECT_EQ(f.Topics().size(), 2u) << name;
  }
}

}  // namespace
