// Two instances of the reader share one state file. Each case: the file both
// start from, what this instance did, what the other instance saved
// meanwhile; this instance's save must keep every book it did not touch as
// the other left it.
#include "library/recent_changes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/book_lists.h"
#include "library/select_dialogs.h"
#include "library/state_file.h"
#include "platform/stream/stream.h"
#include "platform/sys/replace_file.h"

namespace {

namespace fs = std::filesystem;

// A book as the list shows it: directory, file name and line, in one text.
struct TBook {
  std::string Dir;
  std::string Name;
  int Line;
  bool operator==(const TBook&) const = default;
};
using TBooks = std::vector<TBook>;

std::ostream& operator<<(std::ostream& out, const TBook& b) {
  return out << b.Dir << b.Name << "@" << b.Line;
}

TBooks ListOf(const TBookList& list) {
  TBooks books;
  for (const auto& r : list) books.push_back({r->Directory, r->FileName, r->TopLine});
  return books;
}

// What the other instance's save leaves on the disk: a whole state file of
// these books, written without touching this instance's lists.
std::string StateBytes(const TBooks& books) {
  TBookList list(50, 5);
  for (const TBook& b : books)
    list.AtInsert(list.Count(), std::make_unique<TBookRecord>(b.Name, b.Dir, "", b.Line, nullptr));
  TMemoryStream s;
  s.PutString(kStateSignature);
  s.PutString(std::string(kPaletteSize, '\x1E'));
  s.PutString("*.TXT");
  s.PutString("");
  s.WriteInt16(50);
  for (int i = 0; i < 3; ++i) s.WriteUInt8(0);
  s.WriteInt16(0);
  WriteObject(s, &list);
  s.WriteUInt16(0);
  return s.Data;
}

enum class TAct { Close, ClearList, SetLimit };
struct TStep {
  TAct Act;
  TBook Book;  // for Close: the book closed at its line; for SetLimit: the limit as its line
};

// n books of /d/, B1.TXT at line 1 and on.
TBooks Numbered(int n) {
  TBooks books;
  for (int i = 1; i <= n; ++i) books.push_back({"/d/", "B" + std::to_string(i) + ".TXT", i});
  return books;
}

TBooks Closed(TBook first, const TBooks& rest) {
  TBooks books{first};
  for (const TBook& b : rest)
    if (b.Name != first.Name) books.push_back(b);
  return books;
}

struct TCase {
  const char* Name;
  TBooks AtStart;  // the file both instances loaded
  std::vector<TStep> Ours;
  TBooks OtherSaved;  // the file after the other instance's save
  TBooks Expected;    // the file after this instance's save
  int Limit = 50;
};

const TBook kA{"/d/", "A.TXT", 10};
const TBook kB{"/d/", "B.TXT", 20};
const TBook kC{"/d/", "C.TXT", 30};

TBook At(TBook b, int line) {
  b.Line = line;
  return b;
}

class MergeOfTwoInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    dir_ = fs::path(::testing::TempDir()) / ("kp_merge_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "KALIPSON.DAT").string();
  }
  void TearDown() override {
    RecentBooks.FreeAll();
    RecentLimit = 50;
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(MergeOfTwoInstances, KeepsWhatTheOtherDidToEveryBookThisOneLeftAlone) {
  const TCase cases[] = {
      {"each reads a book of its own",
       {kA, kB},
       {{TAct::Close, At(kA, 11)}},
       {At(kB, 21), kA},
       {At(kA, 11), At(kB, 21)}},
      {"both read one book: the last to close wins",
       {kA},
       {{TAct::Close, At(kA, 99)}},
       {At(kA, 55)},
       {At(kA, 99)}},
      {"this one did nothing: the other's file stays as it is",
       {kA, kB},
       {},
       {At(kB, 21), kC, kA},
       {At(kB, 21), kC, kA}},
      {"the other forgot a book this one never touched",
       {kA, kB},
       {{TAct::Close, At(kC, 31)}},
       {kA},
       {At(kC, 31), kA}},
      {"this one cleared the list: only books it never saw come back",
       {kA, kB},
       {{TAct::ClearList, {}}, {TAct::Close, At(kB, 22)}},
       {kC, At(kA, 12), kB},
       {At(kB, 22), kC}},
      {"the other cleared the list: the books this one closed stay",
       {kA, kB},
       {{TAct::Close, At(kA, 13)}},
       {},
       {At(kA, 13)}},
      {"a book moved to another directory takes its record along",
       {kA},
       {{TAct::Close, {"/e/", "A.TXT", 40}}},
       {At(kA, 14), kC},
       {{"/e/", "A.TXT", 40}, kC}},
      {"the merged list is cut to the limit",
       {},
       {{TAct::Close, At(kA, 1)}, {TAct::Close, At(kB, 2)}},
       {kC, {"/d/", "D.TXT", 4}, {"/d/", "E.TXT", 5}},
       {At(kB, 2), At(kA, 1), kC},
       3},
      {"books cut at a close stay forgotten when the limit is raised after it",
       {kA, kB, kC, {"/d/", "D.TXT", 4}, {"/d/", "E.TXT", 5}},
       {{TAct::Close, {"/d/", "F.TXT", 6}}, {TAct::SetLimit, {"", "", 10}}},
       {kA, kB, kC, {"/d/", "D.TXT", 4}, {"/d/", "E.TXT", 5}},
       {{"/d/", "F.TXT", 6}, kA, kB},
       3},
      {"a limit lowered after the last close shortens nothing",
       Numbered(12),
       {{TAct::Close, {"/d/", "B5.TXT", 50}}, {TAct::SetLimit, {"", "", 10}}},
       Numbered(12),
       Closed({"/d/", "B5.TXT", 50}, Numbered(12))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RecentLimit = static_cast<std::int16_t>(c.Limit);
    RecentBooks = TBookList(50, 5);
    ASSERT_EQ(sys::ReplaceFile(path_, StateBytes(c.AtStart)), 0);
    TStateSettings settings;
    ASSERT_EQ(LoadState(path_, settings), TStateLoad::Loaded);
    for (const TStep& step : c.Ours) {
      if (step.Act == TAct::ClearList) {
        ClearRecentBooks();
      } else if (step.Act == TAct::SetLimit) {
        RecentLimit = static_cast<std::int16_t>(step.Book.Line);
      } else {
        // The window was opened from the record that stands for the book,
        // and hands its bookmark list on.
        const TBookRecord* from = FindBook(step.Book.Name, step.Book.Dir);
        RememberBook(step.Book.Name, step.Book.Dir, "", step.Book.Line,
                     from != nullptr ? from->Bookmarks : nullptr);
      }
    }
    ASSERT_EQ(sys::ReplaceFile(path_, StateBytes(c.OtherSaved)), 0);
    ASSERT_TRUE(SaveState(path_, settings));
    EXPECT_EQ(ListOf(RecentBooks), c.Expected) << "in memory";

    RecentBooks = TBookList(50, 5);
    TStateSettings back;
    ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
    EXPECT_EQ(ListOf(RecentBooks), c.Expected) << "on the disk";
  }
}

// The books this instance did not touch come with their bookmarks from the
// disk, and the merged list stays linked to the listing.
TEST_F(MergeOfTwoInstances, BooksFromTheDiskKeepTheirBookmarksAndAreLinked) {
  ASSERT_EQ(sys::ReplaceFile(path_, StateBytes({})), 0);
  TStateSettings settings;
  ASSERT_EQ(LoadState(path_, settings), TStateLoad::Loaded);
  FileList.FreeAll();
  FileList.Insert(std::make_unique<TFileEntry>("B.TXT"));
  RememberBook("A.TXT", "/d/", "", 1, nullptr);

  // The other instance: a book with a bookmark.
  TBookList other(50, 5);
  auto marks = std::make_shared<TBookmarkList>();
  marks->Insert(std::make_unique<TBookmark>(417, "Бородино"));
  other.Insert(std::make_unique<TBookRecord>("B.TXT", "/d/", "", 400, marks));
  TMemoryStream s;
  s.PutString(kStateSignature);
  s.PutString(std::string(kPaletteSize, '\x1E'));
  s.PutString("");
  s.PutString("");
  s.WriteInt16(50);
  for (int i = 0; i < 3; ++i) s.WriteUInt8(0);
  s.WriteInt16(0);
  WriteObject(s, &other);
  s.WriteUInt16(0);
  ASSERT_EQ(sys::ReplaceFile(path_, s.Data), 0);

  ASSERT_TRUE(SaveState(path_, settings));
  ASSERT_EQ(RecentBooks.Count(), 2);
  const TBookRecord* b = RecentBooks.At(1);
  ASSERT_EQ(b->Bookmarks->Count(), 1);
  EXPECT_EQ(b->Bookmarks->At(0)->Line, 417);
  EXPECT_EQ(b->Entry.get(), FileList.At(0));
  EXPECT_EQ(FileList.At(0)->Book.get(), b);
  FileList.FreeAll();
}

// This instance found the file empty at its start (another was writing
// it, before saves were atomic); by its end the other's whole file is
// there. That file is merged, not taken as foreign and moved aside.
TEST_F(MergeOfTwoInstances, AFileForeignAtTheStartButWholeAtTheSaveIsMerged) {
  ASSERT_EQ(sys::ReplaceFile(path_, ""), 0);
  TStateSettings settings;
  ASSERT_EQ(LoadState(path_, settings), TStateLoad::Foreign);
  RememberBook(kA.Name, kA.Dir, "", kA.Line, nullptr);
  ASSERT_EQ(sys::ReplaceFile(path_, StateBytes({kB})), 0);
  ASSERT_TRUE(SaveState(path_, settings));
  EXPECT_EQ(ListOf(RecentBooks), (TBooks{kA, kB}));
  EXPECT_FALSE(fs::exists(dir_ / "KALIPSON.BAK"));
}

}  // namespace
