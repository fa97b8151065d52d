/*
 * Exercises the list of recently closed books, the list of files in the library directory, the
 * links between the two, and the byte form in which records are stored. Both lists and RecentLimit
 * are globals, so the base fixture resets them around each test and registers the stored types
 * first. Close plays the part of a closing book window: RememberBook puts a record at the front of
 * RecentBooks, trims the tail to RecentLimit and links the record with its listed file.
 * SameNameBooks adds real directories, because there the right record depends on where the book is
 * found on disk.
 */
#include "library/book_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"

namespace {

// Takes ints so that values from 0x80 up need no cast, and appends them one by one so that zero
// bytes stay in the string; a plain char literal turned into a string would end at its first zero.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

class BookListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    RecentLimit = 50;
    // The limit and delta given here are also stored: BookListStoredFormHoldsRecordsInOrder
    // expects them as the bytes 50, 0, 5, 0.
    RecentBooks = TBookList(50, 5);
    FileList.FreeAll();
  }
  void TearDown() override {
    RecentBooks.FreeAll();
    FileList.FreeAll();
    RecentLimit = 50;
  }
  // Names come out in list order, which is the book closed last first.
  static std::vector<std::string> RecentNames() {
    std::vector<std::string> names;
    for (const auto& r : RecentBooks) names.push_back(r->FileName);
    return names;
  }
  // All these books share one directory, so a second Close of the same name replaces the record
  // instead of adding one. Without marks the record still gets a list of its own.
  static void Close(const char* name, std::int32_t top = 0, TBookmarkListPtr marks = nullptr) {
    RememberBook(name, "/books/", "", top, std::move(marks));
  }
};

TEST_F(BookListsTest, RecordStoredFormMatchesTheWorkedExample) {
  TBookRecord record("WAR.TXT", "C:\\BOOKS\\", "Война"_866, 120, std::make_shared<TBookmarkList>(10, 10));
  TMemoryStream s;
  WriteObject(s, &record);
  // Numbers are little-endian and strings carry a length byte: type 0x96, three strings, then
  // TopLine 120 as 78 00 00 00. The bookmark list follows as an object with its own type 0x32,
  // then count 0, limit 10 and delta 10, two bytes each.
  const std::string expected = Bytes({0x96, 0x00, 7}) + "WAR.TXT" + Bytes({9}) + "C:\\BOOKS\\" + Bytes({5}) +
                               std::string("Война"_866) +
                               Bytes({0x78, 0, 0, 0, 0x32, 0x00, 0, 0, 0x0A, 0, 0x0A, 0});
  EXPECT_EQ(s.Data, expected);

  auto back = ReadObjectAs<TBookRecord>(s);
  ASSERT_TRUE(s.Ok());
  ASSERT_NE(back, nullptr);
  // Ending exactly at the size shows that the reader consumed each byte the writer produced, so an
  // object stored after this one would start at the right place.
  EXPECT_EQ(s.Position, s.Data.size());
  EXPECT_EQ(back->FileName, "WAR.TXT");
  EXPECT_EQ(back->Directory, "C:\\BOOKS\\");
  EXPECT_EQ(back->Description, "Война"_866);
  EXPECT_EQ(back->TopLine, 120);
  ASSERT_NE(back->Bookmarks, nullptr);
  EXPECT_EQ(back->Bookmarks->Count(), 0);
  EXPECT_EQ(back->Bookmarks->Limit, 10);
  EXPECT_EQ(back->Bookmarks->Delta, 10);
  // Entry and Exists are not in the stored bytes. The link stays null until the lists are linked,
  // and Exists is worked out from the disk on loading.
  EXPECT_EQ(back->Entry, nullptr);
  EXPECT_FALSE(back->Exists);
}

TEST_F(BookListsTest, RecordRoundTripKeepsBookmarksAndTestsExistsAnew) {
  // The process id keeps test processes running at the same time out of each other's directory.
  auto dir = std::filesystem::path(::testing::TempDir()) / ("kp_records_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "A.TXT") << "text";
  const std::string directory = dir.string() + "/";

  auto marks = std::make_shared<TBookmarkList>();
  marks->Insert(std::make_unique<TBookmark>(7, std::string(200, 'n')));
  marks->Insert(std::make_unique<TBookmark>(-1, std::string(300, 'm')));
  marks->Insert(std::make_unique<TBookmark>(7, "   "));
  EXPECT_EQ(marks->At(1)->Name, std::string(255, 'm'));
  TBookRecord record("A.TXT", directory, "", 3, marks);
  EXPECT_TRUE(record.Exists);

  TMemoryStream s;
  WriteObject(s, &record);
  // Removed between writing and reading, so a stored or copied Exists would still be true and fail
  // the check below.
  std::filesystem::remove_all(dir);
  auto back = ReadObjectAs<TBookRecord>(s);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->Exists);  // the file went away before loading
  ASSERT_EQ(back->Bookmarks->Count(), 3);
  // Loading builds a new list. Sharing one list between a record and a window happens only in
  // memory, through the shared pointer.
  EXPECT_NE(back->Bookmarks, marks);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back->Bookmarks->At(i)->Line, marks->At(i)->Line) << i;
    EXPECT_EQ(back->Bookmarks->At(i)->Name, marks->At(i)->Name) << i;
  }
}

TEST_F(BookListsTest, FieldsAreCutToTheirMaximum) {
  TBookRecord record(std::string(20, 'F'), std::string(300, 'd'), std::string(100, 'x'), 0, nullptr);
  EXPECT_EQ(record.FileName.size(), 12U);
  EXPECT_EQ(record.Directory.size(), 255U);  // a long POSIX path survives whole up to 255
  EXPECT_EQ(record.Description.size(), 80U);
  ASSERT_NE(record.Bookmarks, nullptr);  // never absent
  EXPECT_EQ(record.Bookmarks->Limit, 10);

  // Loading cuts as well: a name of 20 bytes in the stream keeps 12.
  TMemoryStream s(Bytes({20}) + std::string(20, 'N') + Bytes({200}) + std::string(200, 'd') + Bytes({90}) +
                  std::string(90, 'x') + Bytes({1, 0, 0, 0, 0, 0}));
  // This constructor reads the fields without a leading type number. It must skip the whole stored
  // length even when it keeps less: after the name keeps 12 of 20 bytes, the next length byte is
  // 200 only if the other 8 were passed over.
  TBookRecord loaded(s);
  EXPECT_TRUE(s.Ok());
  EXPECT_EQ(loaded.FileName, std::string(12, 'N'));
  EXPECT_EQ(loaded.Directory, std::string(200, 'd'));
  EXPECT_EQ(loaded.Description, std::string(80, 'x'));
  ASSERT_NE(loaded.Bookmarks, nullptr);  // a stored 0 still gives a list

  TFileEntry entry(std::string(13, 'E'));
  EXPECT_EQ(entry.FileName.size(), 12U);
  entry.SetDescription(std::string(81, 'x'));
  EXPECT_EQ(entry.Description.size(), 80U);
}

TEST_F(BookListsTest, ARecordWithADamagedBookmarkListIsAStreamError) {
  const std::string head = Bytes({1, 'A', 0, 0, 0, 0, 0, 0});
  const std::string cases[] = {
      head + Bytes({0x32, 0, 1, 0, 1, 0, 1, 0, 0x96, 0}),  // a record where a bookmark belongs
      head + Bytes({0x32, 0, 1, 0, 1, 0, 1, 0, 0x98}),     // cut inside a bookmark
      head + Bytes({0x97, 0, 0, 0, 0, 0, 0, 0}),           // a book list where the bookmarks belong
      head + Bytes({0x39, 0x30}),                          // unregistered
  };
  for (const auto& data : cases) {
    TMemoryStream s(data);
    EXPECT_EQ(ReadObjectAs<TBookRecord>(s), nullptr);
    EXPECT_FALSE(s.Ok());
  }
}

TEST_F(BookListsTest, FileListSortsByBytesAndKeepsTheFirstOfAName) {
  const char* names[] = {"B.TXT", "A.TXT", "AB.TXT", "A.TXT"};
  for (const char* name : names) {
    auto entry = std::make_unique<TFileEntry>(name);
    // The entry is described before it is inserted, so the second A.TXT is marked "second". If
    // Insert replaced an equal name instead of dropping the newcomer, the check on the description
    // would see it.
    entry->SetDescription(FindEntry(name) ? "second" : "first");
    FileList.Insert(std::move(entry));
  }
  std::vector<std::string> order;
  for (const auto& e : FileList) order.push_back(e->FileName);
  EXPECT_EQ(order, (std::vector<std::string>{"A.TXT", "AB.TXT", "B.TXT"}));
  EXPECT_EQ(FindEntry("A.TXT")->Description, "first");

  // Each pair is in byte order where another order is easy to expect: a prefix comes before the
  // longer name, capital Z (0x5A) before small a (0x61), and in CP866 capital Б (0x81) before
  // small а (0xA0). Small п and р are neighbours in the alphabet but lie apart at 0xAF and 0xE0.
  const struct {
    std::string_view first, second;
  } orders[] = {{"A", "A.TXT"}, {"Z.TXT", "a.txt"}, {"Б.TXT"_866, "а.TXT"_866}, {"п.TXT"_866, "р.TXT"_866}};
  for (const auto& c : orders) {
    TFileList list;
    // The larger name goes in first, so that insertion order alone would give the wrong result.
    list.Insert(std::make_unique<TFileEntry>(c.second));
    list.Insert(std::make_unique<TFileEntry>(c.first));
    EXPECT_EQ(list.At(0)->FileName, c.first);
    EXPECT_EQ(list.Limit, 100);
    EXPECT_EQ(list.Delta, 50);
  }
}

TEST_F(BookListsTest, LookUpsMatchNamesByteForByte) {
  FileList.Insert(std::make_unique<TFileEntry>("WAR.TXT"));
  Close("WAR.TXT");
  EXPECT_EQ(FindEntry("war.txt"), nullptr);
  EXPECT_EQ(FindBook("war.txt", "/books/"), nullptr);
  EXPECT_NE(FindEntry("WAR.TXT"), nullptr);
  EXPECT_NE(FindBook("WAR.TXT", "/books/"), nullptr);
}

TEST_F(BookListsTest, RememberBookPutsTheClosedBookFirstAndKeepsTheLimit) {
  RecentLimit = 3;
  Close("C");
  Close("B");
  Close("A");
  ASSERT_EQ(RecentNames(), (std::vector<std::string>{"A", "B", "C"}));
  // A book closed again moves to the front with its new line, and the count stays at 3.
  Close("B", 77);
  EXPECT_EQ(RecentNames(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(FindBook("B", "/books/")->TopLine, 77);
  // D makes four records, so the one at the tail, C, is dropped.
  Close("D");
  EXPECT_EQ(RecentNames(), (std::vector<std::string>{"D", "B", "A"}));

  // A lower limit shortens the list only at the next book closed.
  RecentLimit = 10;
  for (const char* n : {"E", "F", "G"}) Close(n);
  RecentLimit = 2;
  // Lowering the limit does nothing by itself: E, F and G joined D, B and A under the limit of 10,
  // and all six are still there. Closing H then trims the list to two.
  EXPECT_EQ(RecentBooks.Count(), 6);
  Close("H");
  EXPECT_EQ(RecentNames(), (std::vector<std::string>{"H", "G"}));

  // A limit below 1 (only a damaged state file gives one) keeps nothing,
  // not even the book just closed; a negative one ends at the empty list.
  for (const std::int16_t limit : {0, -1, -32768}) {
    // Refills the list under a usable limit, so that each bad limit has older records to remove
    // besides K. The trimming has to stop at an empty list, because a count never falls to -1.
    RecentLimit = 10;
    Close("I");
    Close("J");
    RecentLimit = limit;
    Close("K");
    EXPECT_EQ(RecentNames(), std::vector<std::string>{}) << limit;
  }
}

TEST_F(BookListsTest, AWindowKeepsItsBookmarksWhenTheRecordGoes) {
  auto window_marks = std::make_shared<TBookmarkList>();
  window_marks->Insert(std::make_unique<TBookmark>(5, "glava"));
  Close("A.TXT", 0, window_marks);
  // The window reopened from the record works on that same list.
  TBookmarkListPtr held = FindBook("A.TXT", "/books/")->Bookmarks;
  EXPECT_EQ(held, window_marks);
  // From here the list is owned by the record and by held. The record goes in the steps below, so
  // held alone must keep the bookmarks alive.
  window_marks.reset();
  RecentLimit = 1;
  Close("B.TXT");  // trims A.TXT away
  Close("B.TXT");  // replaces the B.TXT record
  RecentBooks.FreeAll();
  ASSERT_EQ(held->Count(), 1);
  EXPECT_EQ(held->At(0)->Name, "glava");
  held->Insert(std::make_unique<TBookmark>(9, "more"));
  Close("A.TXT", 9, held);
  // Two bookmarks are seen because the new record shares held, including the one inserted after
  // the old record was gone.
  EXPECT_EQ(FindBook("A.TXT", "/books/")->Bookmarks->Count(), 2);
}

TEST_F(BookListsTest, LinksPairRecordsAndEntriesOfTheSameName) {
  for (const char* n : {"A.TXT", "B.TXT", "C.TXT"}) FileList.Insert(std::make_unique<TFileEntry>(n));
  Close("B.TXT");
  Close("Z.TXT");
  TFileEntry* a = FindEntry("A.TXT");
  TFileEntry* b = FindEntry("B.TXT");
  // A listed file without a record has a null Book, and a record without a listed file, such as
  // Z.TXT, has a null Entry.
  EXPECT_EQ(a->Book, nullptr);
  EXPECT_EQ(b->Book, FindBook("B.TXT", "/books/"));
  EXPECT_EQ(FindBook("B.TXT", "/books/")->Entry, b);
  EXPECT_EQ(FindBook("Z.TXT", "/books/")->Entry, nullptr);

  // Emptying either list leaves no link to what is gone.
  FileList.FreeAll();
  EXPECT_EQ(FindBook("B.TXT", "/books/")->Entry, nullptr);
  FileList.Insert(std::make_unique<TFileEntry>("B.TXT"));
  LinkEntries();
  LinkBooks();
  // The earlier b was freed with the list, so the entry has to be looked up again before use.
  b = FindEntry("B.TXT");
  ASSERT_NE(b->Book, nullptr);
  // The lists own their items and the links do not, so freeing the records has to clear Book in
  // the entries that remain. Otherwise b->Book would point at freed memory.
  RecentBooks.FreeAll();
  EXPECT_EQ(b->Book, nullptr);
  LinkEntries();
  EXPECT_EQ(b->Book, nullptr);
}

TEST_F(BookListsTest, BookListStoredFormHoldsRecordsInOrder) {
  Close("B.TXT", 2);
  Close("A.TXT", 1);
  TMemoryStream s;
  WriteObject(s, &RecentBooks);
  // Type 0x97, then count 2, limit 50 and delta 5, two bytes each. The records follow, each with
  // its own type number, the last closed first.
  EXPECT_EQ(s.Data.substr(0, 8), Bytes({0x97, 0, 2, 0, 50, 0, 5, 0}));
  EXPECT_EQ(s.Data.substr(8, 3), Bytes({0x96, 0, 5}));
  auto back = ReadObjectAs<TBookList>(s);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Count(), 2);
  EXPECT_EQ(back->At(0)->FileName, "A.TXT");
  EXPECT_EQ(back->At(1)->TopLine, 2);

  // A foreign file with an empty position loses only the gap.
  TMemoryStream gap(Bytes({0x97, 0, 2, 0, 2, 0, 1, 0, 0, 0}) +
                    Bytes({0x96, 0, 1, 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The stored count is 2, but the first position holds type number 0, which stands for no object.
  // It is left out, so X moves up to index 0 and the count becomes 1.
  auto packed = ReadObjectAs<TBookList>(gap);
  ASSERT_NE(packed, nullptr);
  ASSERT_EQ(packed->Count(), 1);
  EXPECT_EQ(packed->At(0)->FileName, "X");
}

// Books of one name in two real directories.
class SameNameBooks : public BookListsTest {
 protected:
  void SetUp() override {
    BookListsTest::SetUp();
    ASSERT_FALSE(dir.Path().empty());
    for (const char* d : {"d1", "d2"}) {
      dir.MakeDir(d);
      dir.Write(std::string(d) + "/BOOK.TXT", std::string("text of ") + d);
    }
    d1 = dir.Of("d1") + "/";
    d2 = dir.Of("d2") + "/";
    marks = std::make_shared<TBookmarkList>();
    marks->Insert(std::make_unique<TBookmark>(690, "d1's mark"));
    RememberBook("BOOK.TXT", d1, "", 700, marks);
  }
  void TearDown() override {
    BookListsTest::TearDown();
    // BookListsTest does not reset this global, so a path left here would carry over into later
    // tests.
    FileListDirectory.clear();
  }
  // Imitates opening a directory that lists only BOOK.TXT. The directory is set before linking,
  // since the name alone cannot tell d1's book from d2's. Each call frees the previous entries, so
  // a pointer returned earlier must not be used again.
  static TFileEntry* ListOnly(const std::string& directory) {
    FileList.FreeAll();
    FileListDirectory = directory;
    FileList.Insert(std::make_unique<TFileEntry>("BOOK.TXT"));
    LinkEntries();
    LinkBooks();
    return FindEntry("BOOK.TXT");
  }
  TScratchDir dir;
  std::string d1, d2;
  TBookmarkListPtr marks;
};

TEST_F(SameNameBooks, KeepTheirOwnLinesAndBookmarks) {
  TFileEntry* entry = ListOnly(d2);
  EXPECT_EQ(entry->Book, nullptr) << "d2's book opens at its start, without d1's bookmarks";
  EXPECT_EQ(FindBook("BOOK.TXT", d2), nullptr);

  auto d2marks = std::make_shared<TBookmarkList>();
  RememberBook("BOOK.TXT", d2, "", 30, d2marks);
  ASSERT_EQ(RecentBooks.Count(), 2);
  // These pointers stay valid through the next ListOnly, which frees file entries but no records.
  TBookRecord* one = FindBook("BOOK.TXT", d1);
  TBookRecord* two = FindBook("BOOK.TXT", d2);
  ASSERT_NE(one, two);
  EXPECT_EQ(one->Directory, d1);
  EXPECT_EQ(one->TopLine, 700);
  EXPECT_EQ(one->Bookmarks, marks);
  EXPECT_EQ(two->TopLine, 30);
  EXPECT_EQ(two->Bookmarks, d2marks);
  // Remembering a book links it at once when it is in the listed directory; d1's record of the
  // same name stays unlinked because d2 is listed.
  EXPECT_EQ(entry->Book, two);
  EXPECT_EQ(two->Entry, entry);
  EXPECT_EQ(one->Entry, nullptr);

  // Back in d1, each book is linked to its own record.
  entry = ListOnly(d1);
  EXPECT_EQ(entry->Book, one);
  EXPECT_EQ(one->Entry, entry);
  EXPECT_EQ(two->Entry, nullptr);
}

TEST_F(SameNameBooks, AMovedLibraryKeepsItsRecords) {
  const std::string moved = dir.Of("moved") + "/";
  std::filesystem::rename(dir.Of("d1"), dir.Of("moved"));
  // The record still names d1, where the book no longer is. That sets this case apart from the
  // test above, in which d1's book is in place and its record is not offered to another directory.
  TFileEntry* entry = ListOnly(moved);
  ASSERT_NE(entry->Book, nullptr);
  EXPECT_EQ(entry->Book->TopLine, 700);
  EXPECT_EQ(entry->Book->Bookmarks, marks);
  EXPECT_EQ(entry->Book->Entry, entry);

  // The window opened from that record closes: the record moves with it.
  RememberBook("BOOK.TXT", moved, "", 710, entry->Book->Bookmarks);
  // The closing window hands back the record's own bookmark list, and one record remains, now
  // naming the new directory. Were the old one kept, the book would be listed twice.
  ASSERT_EQ(RecentBooks.Count(), 1);
  EXPECT_EQ(RecentBooks.At(0)->Directory, moved);
  EXPECT_EQ(RecentBooks.At(0)->TopLine, 710);
  EXPECT_EQ(RecentBooks.At(0)->Bookmarks, marks);
  EXPECT_EQ(entry->Book, RecentBooks.At(0));
}

TEST_F(SameNameBooks, AnotherBookClosedLeavesARecordWhoseBookIsGone) {
  // d1 is away (a drive not mounted); d2's book is opened by its path, not
  // from d1's record.
  std::filesystem::rename(dir.Of("d1"), dir.Of("away"));
  // A fresh bookmark list comes with d2's book, unlike in AMovedLibraryKeepsItsRecords, where the
  // record's own list came back. So d1's record must stay, with its marks, for when the directory
  // returns.
  RememberBook("BOOK.TXT", d2, "", 5, std::make_shared<TBookmarkList>());
  ASSERT_EQ(RecentBooks.Count(), 2);
  EXPECT_EQ(FindBook("BOOK.TXT", d2)->TopLine, 5);
  EXPECT_EQ(RecentBooks.At(1)->Directory, d1);
  EXPECT_EQ(RecentBooks.At(1)->Bookmarks, marks);
}

TEST_F(SameNameBooks, ARecordHoldsALongDirectoryInItsShortForm) {
  std::string deep = dir.Path();
  while (deep.size() < 300) deep += "/Collected works in twenty volumes";
  std::filesystem::create_directories(deep);
  std::ofstream(deep + "/DEEP.TXT") << "deep";
  const std::string shown = sys::DisplayPath(deep) + "/";
  // Guards the test itself: a path that fits in 255 bytes would not need the short form.
  ASSERT_GT(shown.size(), 255U);
  RememberBook("DEEP.TXT", shown, "", 12, nullptr);
  const TBookRecord* r = RecentBooks.At(0);
  EXPECT_LE(r->Directory.size(), 255U);
  // Simply cutting the path at 255 bytes would name some other place. The held form must lead back
  // to the same directory, both now and after loading.
  EXPECT_EQ(sys::ResolvePath(r->Directory), deep + "/");
  EXPECT_TRUE(r->Exists);
  TMemoryStream s;
  WriteObject(s, &RecentBooks);
  auto back = ReadObjectAs<TBookList>(s);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->At(0)->Directory, r->Directory);
  EXPECT_TRUE(back->At(0)->Exists);
}

// A record an earlier version stored under a numbered alias is loaded under
// today's short name, and the listing links it with its bookmarks.
TEST_F(SameNameBooks, ARecordOfAnEarlierVersionFindsItsBookAgain) {
  dir.Write("d2/War and Peace.txt", "w");
  TMemoryStream s;
  // The old name has exactly 12 characters, so it is stored uncut and the new name after loading
  // cannot come from shortening.
  TBookRecord old("WARAND~1.TXT", d2, "", 40, marks);
  WriteObject(s, &old);
  auto back = ReadObjectAs<TBookRecord>(s);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FileName, "WARA~D9Z.TXT");
  EXPECT_TRUE(back->Exists);
  EXPECT_EQ(back->Bookmarks->Count(), 1);
}

}  // namespace
