#include "library/real_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/book_lists.h"
#include "library/directory_scan.h"
#include "library/select_dialogs.h"
#include "library/state_file.h"
#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* k243 = "Book volume 243.txt";
constexpr const char* k687 = "Book volume 687.txt";
constexpr const char* kCafeAcute = "caf\xC3\xA9.txt";  // café.txt
constexpr const char* kCafeGrave = "caf\xC3\xA8.txt";  // cafè.txt

// What a user left in a book: where reading stopped, one bookmark there,
// and an encoding chosen for it.
struct TLeft {
  int Line = 0;
  std::string Encoding;
};

TLeft LeftIn(const std::string& realName) {
  std::map<std::string, TLeft> left{{k243, {5, "KOI8-R"}},
                                    {k687, {90, "CP1251"}},
                                    {kCafeAcute, {11, "UTF-8"}},
                                    {kCafeGrave, {22, "KOI8-R"}}};
  return left.at(realName);
}

// Runs of the program over one book directory: start (the state is read,
// the directory listed), read books, quit (the state is written).
class RealNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    RecentLimit = 50;
    books_ = lib_.Dir() + "books/";
    lib_.MakeDir("books");
    lib_.MakeDir("state");
    state_ = lib_.Dir() + "state/KALIPSON.DAT";
  }
  void TearDown() override {
    RecentBooks.FreeAll();
    FileList.FreeAll();
    BookExtras.Clear();
    sys::ForgetDirectoryNames();
  }

  void Put(const std::string& realName) const {
    lib_.Write("books/" + realName, "text of " + realName + "\r\n");
  }
  void Remove(const std::string& realName) const { fs::remove(lib_.Of("books/" + realName)); }
  void Rename(const std::string& from, const std::string& to) const {
    fs::rename(lib_.Of("books/" + from), lib_.Of("books/" + to));
  }

  void Start() {
    RecentBooks = TBookList(50, 5);
    FileList.FreeAll();
    BookExtras.Clear();
    sys::ForgetDirectoryNames();
    TStateSettings settings;
    LoadState(state_, settings);
    TScanSettings scan;
    scan.CurrentDir = books_;
    scan.BookMasks = "*.TXT";
    scan.DescriptionMasks = "";
    ScanDirectory(scan);
  }
  void Quit() { ASSERT_TRUE(SaveState(state_, TStateSettings{})); }

  static const TFileEntry* EntryOf(const std::string& realName) {
    for (const auto& e : FileList)
      if (e->RealName == realName) return e.get();
    return nullptr;
  }
  // Opens the listed book and closes it at `left`, as a window does.
  void Read(const std::string& realName, const TLeft& left) const {
    const TFileEntry* e = EntryOf(realName);
    ASSERT_NE(e, nullptr) << realName;
    TBookToOpen b = BookOfEntry(*e, books_);
    if (!b.Bookmarks) b.Bookmarks = std::make_shared<TBookmarkList>();
    b.Bookmarks->Insert(std::make_unique<TBookmark>(left.Line, realName));
    BookExtras.Set(books_, b.FileName, "encoding", left.Encoding);
    RememberBook(b.FileName, books_, e->Description, left.Line, b.Bookmarks, realName);
  }
  // What opening the listed book gives: its line, its bookmarks' names, its
  // chosen encoding.
  TLeft Found(const std::string& realName, std::vector<std::string>* marks = nullptr) const {
    const TFileEntry* e = EntryOf(realName);
    EXPECT_NE(e, nullptr) << realName;
    if (e == nullptr) return {};
    const TBookToOpen b = BookOfEntry(*e, books_);
    if (marks != nullptr && b.Bookmarks)
      for (const auto& m : *b.Bookmarks) marks->push_back(m->Name);
    return {b.TopLine, BookExtras.Get(books_, e->FileName, "encoding").value_or("")};
  }

  TScratchDir lib_;
  std::string books_;
  std::string state_;
};

TEST_F(RealNamesTest, TheTwoNamesShareOneGeneratedShortName) {
  EXPECT_EQ(sys::GeneratedShortName(k243, 0), "BOOK~4JN.TXT");
  EXPECT_EQ(sys::GeneratedShortName(k687, 0), "BOOK~4JN.TXT");
}

struct TNamesCase {
  const char* Name;
  std::vector<std::string> Before;  // the books read in the first run
  std::vector<std::string> Added;
  std::vector<std::string> Removed;
  std::vector<std::pair<std::string, std::string>> Renamed;
  std::vector<std::string> Unread;  // listed in the second run, never read
};

void PrintTo(const TNamesCase& c, std::ostream* os) { *os << c.Name; }

class RealNamesCases : public RealNamesTest, public ::testing::WithParamInterface<TNamesCase> {};

TEST_P(RealNamesCases, EveryBookKeepsItsOwnLineBookmarksAndChoices) {
  const TNamesCase& c = GetParam();
  for (const auto& name : c.Before) Put(name);
  Start();
  for (const auto& name : c.Before) Read(name, LeftIn(name));
  Quit();

  for (const auto& name : c.Added) Put(name);
  for (const auto& name : c.Removed) Remove(name);
  for (const auto& [from, to] : c.Renamed) Rename(from, to);
  // Two runs: the records must stay with their books after a save under
  // the new short names too.
  for (int run = 0; run < 2; ++run) {
    Start();
    for (const auto& name : c.Before) {
      if (!fs::exists(lib_.Of("books/" + name))) continue;
      std::vector<std::string> marks;
      const TLeft found = Found(name, &marks);
      EXPECT_EQ(found.Line, LeftIn(name).Line) << name << " run " << run;
      EXPECT_EQ(found.Encoding, LeftIn(name).Encoding) << name << " run " << run;
      EXPECT_EQ(marks, std::vector<std::string>{name}) << name << " run " << run;
    }
    for (const auto& name : c.Unread) {
      const TFileEntry* e = EntryOf(name);
      ASSERT_NE(e, nullptr) << name;
      EXPECT_EQ(e->Book, nullptr) << name << " takes another book's record, run " << run;
      EXPECT_EQ(Found(name).Encoding, "") << name << " run " << run;
    }
    Quit();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Books, RealNamesCases,
    ::testing::Values(TNamesCase{"ANeighbourArrives", {k687}, {k243}, {}, {}, {k243}},
                      TNamesCase{"ANeighbourGoes", {k243, k687}, {}, {k243}, {}, {}},
                      TNamesCase{"ANeighbourIsRenamed",
                                 {k243, k687},
                                 {},
                                 {},
                                 {{k243, "Book volume 244.txt"}},
                                 {"Book volume 244.txt"}},
                      TNamesCase{"NamesShownAlike", {kCafeAcute, kCafeGrave}, {}, {}, {}, {}},
                      TNamesCase{"ANameShownAlikeArrives", {kCafeGrave}, {kCafeAcute}, {}, {}, {kCafeAcute}}),
    [](const ::testing::TestParamInfo<TNamesCase>& p) { return std::string(p.param.Name); });

TEST_F(RealNamesTest, ABookThatGoesAndComesBackFindsItsRecordAgain) {
  Put(k243);
  Put(k687);
  Start();
  Read(k243, LeftIn(k243));
  Quit();
  // While 243 is away, 687 takes its short name; the record of 243 must not
  // come with it.
  Remove(k243);
  Start();
  EXPECT_EQ(EntryOf(k687)->Book, nullptr);
  ASSERT_EQ(RecentBooks.Count(), 1);
  EXPECT_FALSE(RecentBooks.At(0)->Exists);
  Quit();
  Put(k243);
  Start();
  EXPECT_EQ(Found(k243).Line, LeftIn(k243).Line);
  EXPECT_EQ(Found(k243).Encoding, LeftIn(k243).Encoding);
  EXPECT_EQ(EntryOf(k687)->Book, nullptr);
}

// The book's window is open while a neighbour arrives and takes its short
// name: what the window chose then, and what was chosen before, stay with
// the book.
TEST_F(RealNamesTest, ABookOpenWhileItsShortNameIsTakenKeepsEveryChoice) {
  Put(k687);
  Start();
  Read(k687, LeftIn(k687));
  Quit();

  Start();
  const std::string openedAs = EntryOf(k687)->FileName;
  BookExtras.Set(books_, openedAs, "encoding", "UTF-8");  // chosen before the neighbour came
  Put(k243);
  FileList.FreeAll();
  TScanSettings scan;
  scan.CurrentDir = books_;
  scan.BookMasks = "*.TXT";
  ScanDirectory(scan);
  ASSERT_EQ(EntryOf(k243)->FileName, openedAs) << "the neighbour took the short name";
  BookExtras.Set(books_, openedAs, "wrap", "on");
  RememberBook(openedAs, books_, "", 120, nullptr, k687);
  Quit();

  Start();
  EXPECT_EQ(Found(k687).Line, 120);
  EXPECT_EQ(Found(k687).Encoding, "UTF-8");
  EXPECT_EQ(BookExtras.Get(books_, EntryOf(k687)->FileName, "wrap"), "on");
  EXPECT_EQ(EntryOf(k243)->Book, nullptr);
  EXPECT_EQ(BookExtras.Get(books_, EntryOf(k243)->FileName, "wrap"), std::nullopt);
}

TEST_F(RealNamesTest, AStateOfAnEarlierVersionStillFindsItsBooks) {
  Put(k687);
  Start();
  Read(k687, LeftIn(k687));
  Quit();
  // An earlier version kept no real names: its lines hold the choices alone.
  const std::string ext = lib_.Dir() + "state/KALIPSON.EXT";
  std::ifstream in(ext);
  std::stringstream text;
  text << in.rdbuf();
  std::string old = text.str();
  const std::string name = "\tname=" + std::string(k687);
  ASSERT_NE(old.find(name), std::string::npos) << old;
  old.erase(old.find(name), name.size());
  std::ofstream(ext, std::ios::trunc) << old;

  Start();
  EXPECT_EQ(Found(k687).Line, LeftIn(k687).Line);
  EXPECT_EQ(Found(k687).Encoding, LeftIn(k687).Encoding);
  Quit();
  // Matched once, the record knows its real name from then on.
  Put(k243);
  Start();
  EXPECT_EQ(Found(k687).Line, LeftIn(k687).Line);
  EXPECT_EQ(EntryOf(k243)->Book, nullptr);
}

TEST_F(RealNamesTest, EveryLongNamedRememberedBookHasItsRealNameBesideTheState) {
  Put(k687);
  Put("war.txt");
  Put("PEACE.TXT");
  Start();
  for (const char* name : {k687, "war.txt", "PEACE.TXT"}) {
    const TFileEntry* e = EntryOf(name);
    ASSERT_NE(e, nullptr) << name;
    RememberBook(e->FileName, books_, "", 1, nullptr, name);
  }
  Quit();
  std::ifstream in(lib_.Dir() + "state/KALIPSON.EXT");
  std::stringstream text;
  text << in.rdbuf();
  // Books without choices have their line too; a name that is its own short
  // name needs none.
  EXPECT_NE(text.str().find(books_ + "\tBOOK~4JN.TXT\tname=" + k687 + "\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(books_ + "\tWAR.TXT\tname=war.txt\n"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("PEACE.TXT"), std::string::npos) << text.str();
}

}  // namespace
