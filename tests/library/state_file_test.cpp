/*
 * Checks that the reader's settings and the list of remembered books survive a trip through one
 * binary file, and that absent, foreign, cut or random files load without harm. SaveState takes
 * the settings as an argument but the books from the global RecentBooks, and LoadState fills both
 * again. So the tests empty that list between a save and a load; otherwise old records could pass
 * for loaded ones. Files are made by a real save or put together byte by byte, then loaded over
 * known starting settings to show which fields a load touched.
 */
#include "library/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/book_lists.h"
#include "platform/sys/names.h"
#include "platform/text/cp866.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// Builds strings from numbers so that zero bytes and values above 127 go in as they are; a plain
// literal converted to std::string would end at its first zero.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Neighbouring entries differ, so a palette shifted by one place would not compare equal. The
// values run from 0x10 to 0x73 and start again at entry 100.
std::string BuiltInPalette() {
  std::string p;
  for (std::size_t i = 0; i < kPaletteSize; ++i) p.push_back(static_cast<char>(0x10 + i % 100));
  return p;
}

// One history entry of the buffer's form: 0, list number, string.
std::string HistoryEntry(int list, std::string_view text) {
  // The length takes one byte, so the text must not exceed 255 bytes. For list 100 and "/books"
  // this gives 0, 100, 6 and the six letters.
  return Bytes({0, list, static_cast<int>(text.size())}) + std::string(text);
}

// Gives each test an empty directory of its own and resets the globals that the library shares
// between tests. Only the palette of before_ is filled, so its empty masks show whether a load set
// them.
class StateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    RecentLimit = 50;
    RecentBooks = TBookList(50, 5);
    FileList.FreeAll();
    // The process number keeps test programs running at once out of each other's directory; tests
    // within one process reuse the name, hence the removal first.
    dir_ = fs::path(::testing::TempDir()) / ("kp_state_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "KALIPSON.DAT").string();
    before_.Palette = BuiltInPalette();
  }
  void TearDown() override {
    RecentBooks.FreeAll();
    // A test that ended early may have left the directory read-only, and then its files could not
    // be deleted.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the data is on disk before a
  // following load opens the file.
  void WriteFile(const std::string& data) const { std::ofstream(path_, std::ios::binary) << data; }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string ReadFile() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A full state worth keeping: odd values in every field.
  TStateSettings Sample() const {
    TStateSettings s;
    s.Palette = BuiltInPalette();
    s.Palette[0] = '\x4F';
    s.BookMasks = "*.TXT;*.КНГ"_866;
    s.DescriptionMasks = "DESCRIPT.ION";
    s.RecentLimit = 3;
    s.UseLongNames = false;
    s.ShowFileNames = false;
    s.SingleWindow = true;
    s.OpenBookCount = 3;
    // One leading zero byte and two entries of 3 + 6 bytes each: 19 bytes in all, as a CP866
    // letter takes one byte.
    s.History = Bytes({0}) + HistoryEntry(101, "Наташа"_866) + HistoryEntry(100, "/books");
    return s;
  }
  static void FillRecentBooks() {
    auto marks = std::make_shared<TBookmarkList>();
    marks->Insert(std::make_unique<TBookmark>(10, std::string(200, 'a')));
    // Longer than one length byte can count: the name comes back from the file as 255 letters.
    marks->Insert(std::make_unique<TBookmark>(20, std::string(300, 'b')));
    RememberBook("PEACE.TXT", "/books/", "Мир"_866, 5, nullptr);
    // Remembered last, so it stands first in the list, before PEACE.TXT.
    RememberBook("WAR.TXT", "/books/", "Война"_866, 120, marks);
  }
  // Leaves RecentBooks empty, so whatever a later load puts there came from the file. EXPECT is
  // used because ASSERT cannot return from a function that has a result.
  std::string SavedSample() {
    FillRecentBooks();
    EXPECT_TRUE(SaveState(path_, Sample()));
    RecentBooks = TBookList(50, 5);
    return ReadFile();
  }

  fs::path dir_;
  std::string path_;
  TStateSettings before_;
};

TEST_F(StateFileTest, AMissingFileSetsTheFirstRunDefaults) {
  for (bool as_directory : {false, true}) {
    // A directory under the file's name counts as a missing file too.
    if (as_directory) fs::create_directory(path_);
    TStateSettings s = before_;
    s.RecentLimit = 77;
    EXPECT_EQ(LoadState(path_, s), TStateLoad::Missing);
    EXPECT_EQ(s.BookMasks, "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB");
    EXPECT_EQ(s.DescriptionMasks, "*.BBS;DESCRIPT.ION");
    EXPECT_TRUE(s.UseLongNames);
    EXPECT_TRUE(s.ShowFileNames);
    EXPECT_FALSE(s.SingleWindow);
    EXPECT_EQ(s.RecentLimit, 77);  // untouched
    EXPECT_EQ(s.Palette, before_.Palette);
  }
}

TEST_F(StateFileTest, AForeignSignatureChangesNothing) {
  // In turn: an empty file, another version with data after it, a signature cut after 8 of its 13
  // letters, and a well-formed string that is one letter short.
  const std::string cases[] = {"", Bytes({13}) + "KALIPSON v2.0" + std::string(200, '\1'),
                               Bytes({13}) + "KALIPSON", Bytes({12}) + "KALIPSON v3."};
  for (const auto& data : cases) {
    WriteFile(data);
    TStateSettings s = before_;
    EXPECT_EQ(LoadState(path_, s), TStateLoad::Foreign);
    // Unlike a missing file, a foreign one does not bring in the first-run masks.
    EXPECT_EQ(s.BookMasks, "");
    EXPECT_FALSE(s.UseLongNames);
    EXPECT_EQ(s.Palette, before_.Palette);
    EXPECT_EQ(RecentBooks.Count(), 0);
  }
}

TEST_F(StateFileTest, LayoutIsByteForByte) {
  // ShowFileNames and SingleWindow keep their initial values, which appear below as 1 and 0.
  TStateSettings s;
  s.Palette = std::string(kPaletteSize, '\x1E');
  s.BookMasks = "*.TXT";
  s.DescriptionMasks = "";
  s.RecentLimit = 50;
  s.UseLongNames = true;
  s.OpenBookCount = -2;
  s.History = Bytes({0});
  ASSERT_TRUE(SaveState(path_, s));
  // Strings carry a length byte and numbers are two bytes, low byte first: the limit 50 is 50, 0
  // and the count -2 is FE FF. The three bytes between them are the switches. The book list
  // follows as type number, count 0, limit 50 and step 5.
  const std::string expected = Bytes({13}) + "KALIPSON v3.0" + Bytes({135}) + std::string(135, '\x1E') +
                               Bytes({5}) + "*.TXT" + Bytes({0, 50, 0, 1, 1, 0, 0xFE, 0xFF}) +
                               Bytes({0x97, 0, 0, 0, 50, 0, 5, 0}) +  // RecentBooks, empty
                               Bytes({1, 0, 0});                      // history size 1, one byte
  EXPECT_EQ(ReadFile(), expected);
  // Offset 14 is the length byte and 13 letters of the signature; 0x87 is 135.
  EXPECT_EQ(ReadFile()[14], '\x87');  // the palette's length byte at its fixed offset

  TStateSettings back = before_;
  EXPECT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  EXPECT_EQ(back.Palette, s.Palette);
  EXPECT_EQ(back.BookMasks, "*.TXT");  // an older default stays the user's
  EXPECT_EQ(back.DescriptionMasks, "");
  EXPECT_EQ(back.OpenBookCount, -2);
  EXPECT_EQ(RecentBooks.Count(), 0);
}

TEST_F(StateFileTest, SaveThenLoadGivesTheSameState) {
  SavedSample();
  TStateSettings back = before_;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  const TStateSettings want = Sample();
  EXPECT_EQ(back.Palette, want.Palette);
  EXPECT_EQ(back.BookMasks, want.BookMasks);
  EXPECT_EQ(back.DescriptionMasks, want.DescriptionMasks);
  // The limit in the settings and the list's own Limit are stored apart: this one is 3 while the
  // list comes back with 50.
  EXPECT_EQ(back.RecentLimit, 3);
  EXPECT_FALSE(back.UseLongNames);
  EXPECT_FALSE(back.ShowFileNames);
  EXPECT_TRUE(back.SingleWindow);
  EXPECT_EQ(back.OpenBookCount, 3);
  EXPECT_EQ(back.History, want.History);

  ASSERT_EQ(RecentBooks.Count(), 2);
  const TBookRecord* war = RecentBooks.At(0);
  EXPECT_EQ(war->FileName, "WAR.TXT");
  EXPECT_EQ(war->Directory, "/books/");
  EXPECT_EQ(war->Description, "Война"_866);
  EXPECT_EQ(war->TopLine, 120);
  EXPECT_EQ(war->Entry, nullptr);
  ASSERT_EQ(war->Bookmarks->Count(), 2);
  EXPECT_EQ(war->Bookmarks->At(0)->Name, std::string(200, 'a'));
  EXPECT_EQ(war->Bookmarks->At(1)->Name, std::string(255, 'b'));
  EXPECT_EQ(war->Bookmarks->At(1)->Line, 20);
  EXPECT_EQ(RecentBooks.At(1)->FileName, "PEACE.TXT");
  EXPECT_EQ(RecentBooks.At(1)->TopLine, 5);
  EXPECT_EQ(RecentBooks.Limit, 50);
  EXPECT_EQ(RecentBooks.Delta, 5);
}

// Cuts the file at each possible length. The first 14 bytes are the signature, so a shorter file
// is foreign; from 14 on it is damaged until the last byte is there.
TEST_F(StateFileTest, EveryPrefixOfAValidFileLoadsSafely) {
  const std::string full = SavedSample();
  const TStateSettings want = Sample();
  for (std::size_t n = 0; n <= full.size(); ++n) {
    WriteFile(full.substr(0, n));
    // An earlier round may have loaded both books, which would hide a failure in this one.
    RecentBooks = TBookList(50, 5);
    TStateSettings s = before_;
    TStateLoad result = LoadState(path_, s);
    const TStateLoad expected = n < 14            ? TStateLoad::Foreign
                                : n < full.size() ? TStateLoad::Damaged
                                                  : TStateLoad::Loaded;
    ASSERT_EQ(result, expected) << n;
    ASSERT_EQ(s.Palette.size(), kPaletteSize) << n;
    ASSERT_LE(s.History.size(), kHistorySize) << n;
    // The remembered books come whole or not at all.
    ASSERT_TRUE(RecentBooks.Count() == 0 || RecentBooks.Count() == 2) << n;
    for (const auto& r : RecentBooks) ASSERT_NE(r->Bookmarks, nullptr) << n;
    if (result == TStateLoad::Damaged) {
      // What the file did not reach has the first-run masks, or the read ones.
      EXPECT_TRUE(s.BookMasks == "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB" || s.BookMasks == want.BookMasks) << n;
      // The history comes last in the file, so each cut after the signature leaves it incomplete,
      // and an incomplete one is not handed over in part.
      EXPECT_TRUE(s.History.empty()) << n;
    }
  }
}

TEST_F(StateFileTest, RandomDataAfterTheSignatureLoadsSafely) {
  const std::string full = SavedSample();
  // A fixed seed repeats the same trials on each run, so the trial number in a failure message is
  // enough to find it again.
  std::mt19937 random(866);
  for (int trial = 0; trial < 3000; ++trial) {
    // The cut falls at 14 or later, which keeps the signature whole and takes the load past its
    // first check.
    std::string data = full.substr(0, 14 + random() % (full.size() - 14));
    std::size_t extra = random() % 400;
    for (std::size_t i = 0; i < extra; ++i) data.push_back(static_cast<char>(random()));
    // Half the trials flip bytes inside the valid part instead.
    if (trial % 2 == 1) {
      data = full;
      for (int k = 0; k < 4; ++k) data[14 + random() % (full.size() - 14)] = static_cast<char>(random());
    }
    WriteFile(data);
    RecentBooks = TBookList(50, 5);
    TStateSettings s = before_;
    TStateLoad result = LoadState(path_, s);
    // Loaded and Damaged are both acceptable, as a changed byte may still make a valid file; what
    // counts is that the results keep their bounds.
    ASSERT_NE(result, TStateLoad::Missing) << trial;
    ASSERT_LE(s.Palette.size(), kPaletteSize) << trial;
    ASSERT_LE(s.History.size(), kHistorySize) << trial;
    for (const auto& r : RecentBooks) {
      ASSERT_NE(r, nullptr) << trial;
      ASSERT_NE(r->Bookmarks, nullptr) << trial;
      for (const auto& b : *r->Bookmarks) ASSERT_NE(b, nullptr) << trial;
    }
    RememberBook("X.TXT", "/", "", 0, nullptr);  // the list stays usable
  }
}

TEST_F(StateFileTest, OversizedFieldsAreNeverAccepted) {
  const std::string head = Bytes({13}) + "KALIPSON v3.0";
  // Masks "M" and "D", limit 10, three switches on and 2 open books.
  const std::string tail_to_books = Bytes({1}) + "M" + Bytes({1}) + "D" + Bytes({10, 0, 1, 1, 1, 2, 0});
  const std::string empty_books = Bytes({0x97, 0, 0, 0, 4, 0, 4, 0});
  {
    // A palette of 200 entries is cut to 135; the rest of the file still reads.
    WriteFile(head + Bytes({200}) + std::string(200, '\x07') + tail_to_books + empty_books + Bytes({0, 0}));
    TStateSettings s = before_;
    EXPECT_EQ(LoadState(path_, s), TStateLoad::Loaded);
    EXPECT_EQ(s.Palette, std::string(135, '\x07'));
    EXPECT_EQ(s.BookMasks, "M");
    EXPECT_EQ(s.RecentLimit, 10);
    EXPECT_EQ(RecentBooks.Limit, 4);
  }
  {
    // A short palette changes only its first entries.
    WriteFile(head + Bytes({2, 1, 2}) + tail_to_books + empty_books + Bytes({0, 0}));
    TStateSettings s = before_;
    EXPECT_EQ(LoadState(path_, s), TStateLoad::Loaded);
    EXPECT_EQ(s.Palette, Bytes({1, 2}) + before_.Palette.substr(2));
  }
  {
    // A history larger than the buffer is dropped, the settings before it stay.
    WriteFile(head + Bytes({0}) + tail_to_books + empty_books + Bytes({0x01, 0x04}) +
              std::string(1025, '\0'));
    TStateSettings s = before_;
    // A value of its own shows that a refused history leaves the caller's in place instead of
    // clearing it.
    s.History = "old";
    EXPECT_EQ(LoadState(path_, s), TStateLoad::Damaged);
    EXPECT_EQ(s.History, "old");
    EXPECT_EQ(s.OpenBookCount, 2);
    EXPECT_TRUE(s.SingleWindow);
  }
  {
    // A history of exactly 1024 bytes is whole.
    WriteFile(head + Bytes({0}) + tail_to_books + empty_books + Bytes({0x00, 0x04}) +
              std::string(1024, '\0'));
    TStateSettings s = before_;
    EXPECT_EQ(LoadState(path_, s), TStateLoad::Loaded);
    EXPECT_EQ(s.History.size(), 1024U);
  }
}

TEST_F(StateFileTest, AnUnreadableBookListLeavesTheStartListAndStopsThere) {
  std::string data = SavedSample();
  // The type number of the book list. The palette's entries lie between 0x10 and 0x73, so the
  // search does not stop inside them.
  const std::size_t books = data.find(Bytes({0x97, 0}));
  ASSERT_NE(books, std::string::npos);
  data[books] = '\x7B';  // an unregistered type number
  WriteFile(data);
  TStateSettings s = before_;
  EXPECT_EQ(LoadState(path_, s), TStateLoad::Damaged);
  EXPECT_EQ(RecentBooks.Count(), 0);
  EXPECT_EQ(RecentBooks.Limit, 50);
  EXPECT_EQ(s.OpenBookCount, 3);  // read before the damage
  EXPECT_TRUE(s.History.empty());
}

TEST_F(StateFileTest, ALowLimitStillLoadsEveryStoredRecord) {
  // Kept above 50 so that RememberBook does not trim the list while it is being filled.
  RecentLimit = 100;
  for (int i = 0; i < 50; ++i) RememberBook("B" + std::to_string(i) + ".TXT", "/b/", "", i, nullptr);
  TStateSettings s = Sample();  // RecentLimit 3
  ASSERT_TRUE(SaveState(path_, s));
  RecentBooks = TBookList(50, 5);
  TStateSettings back = before_;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  EXPECT_EQ(back.RecentLimit, 3);
  EXPECT_EQ(RecentBooks.Count(), 50);
  // RememberBook trims by this global, not by the loaded settings: the 50 records stay until the
  // next book is remembered, then shrink to 3.
  RecentLimit = back.RecentLimit;
  RememberBook("NEW.TXT", "/b/", "", 0, nullptr);
  EXPECT_EQ(RecentBooks.Count(), 3);
}

// The new file once had one fixed name; whatever sits there now neither
// stops the save nor is touched by it.
TEST_F(StateFileTest, SomethingAtTheOldTemporaryNameDoesNotStopTheSave) {
  SavedSample();
  TStateSettings changed = Sample();
  changed.BookMasks = "*.NEW";
  // A directory cannot be opened for writing as a file, so a save that used this name would fail.
  fs::create_directory(path_ + ".new");
  EXPECT_TRUE(SaveState(path_, changed));
  TStateSettings back = before_;
  ASSERT_EQ(LoadState(path_, back), TStateLoad::Loaded);
  EXPECT_EQ(back.BookMasks, "*.NEW");
  EXPECT_TRUE(fs::is_directory(path_ + ".new"));
  fs::remove(path_ + ".new");
}

TEST_F(StateFileTest, ASaveIntoAReadOnlyDirectoryFailsAndKeepsTheOldFile) {
  const std::string old = SavedSample();
  // SavedSample emptied the list; it is filled again so that the refused save has books to write.
  FillRecentBooks();
  TStateSettings changed = Sample();
  changed.BookMasks = "*.NEW";
  // The old file can still be reached and read, but no entry can be created or replaced in the
  // directory.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not hold back a privileged user, so the save runs without privileges and
  // reports its outcome as text.
  const unprivileged::TRun run = unprivileged::Run({dir_.string()}, [&]() -> std::vector<std::string> {
    if (::access(dir_.c_str(), W_OK) == 0) return {"writable"};
    return {SaveState(path_, changed) ? "saved" : "refused"};
  });
  // Restored before the checks, as each of them may leave the test at once.
  fs::permissions(dir_, fs::perms::owner_all);
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  ASSERT_EQ(run.Error, "");
  ASSERT_EQ(run.Values.size(), 1U);
  if (run.Values[0] == "writable") GTEST_SKIP() << "a read-only directory is writable for this user";
  EXPECT_EQ(run.Values[0], "refused");
  EXPECT_EQ(ReadFile(), old);
}

TEST_F(StateFileTest, ANewSaveReplacesAForeignFile) {
  WriteFile(Bytes({13}) + "KALIPSON v2.0");
  TStateSettings s = before_;
  ASSERT_EQ(LoadState(path_, s), TStateLoad::Foreign);
  // Settings left by a refused load are fit to save, and the result carries the current signature.
  ASSERT_TRUE(SaveState(path_, s));
  EXPECT_EQ(ReadFile().substr(0, 14), Bytes({13}) + "KALIPSON v3.0");
  EXPECT_FALSE(fs::exists(path_ + ".new"));
}

// The state beside a program, and a book, in directories whose names CP866
// has no letters for, held by their short names: saved, found and loaded
// again, the book's record still naming an existing file.
TEST_F(StateFileTest, SavedAndLoadedInDirectoriesShownByTheirShortNames) {
  for (const char* name : {"josé", "Straße", "Київ", "日本", "📚"}) {
    const fs::path real = dir_ / name / "bin";
    fs::create_directories(real);
    std::ofstream(real / "BOOK.TXT") << "book";
    const std::string shown = sys::DisplayPath(real.string()) + "/";
    // Without a difference between the shown and the real path the rest would prove nothing about
    // short names.
    ASSERT_NE(shown, real.string() + "/");
    RecentBooks = TBookList(50, 5);
    RememberBook("BOOK.TXT", shown, "", 42, nullptr);
    ASSERT_TRUE(SaveState(shown + "KALIPSON.DAT", Sample())) << name;
    // Looked up by the real path, to show that the short one led to the same directory.
    EXPECT_TRUE(fs::exists(real / "KALIPSON.DAT")) << name;
    RecentBooks = TBookList(50, 5);
    TStateSettings back = before_;
    ASSERT_EQ(LoadState(shown + "KALIPSON.DAT", back), TStateLoad::Loaded) << name;
    ASSERT_EQ(RecentBooks.Count(), 1);
    EXPECT_EQ(RecentBooks.At(0)->Directory, shown);
    EXPECT_EQ(RecentBooks.At(0)->TopLine, 42);
    // The directory kept in the record must still lead to BOOK.TXT after the load.
    EXPECT_TRUE(RecentBooks.At(0)->Exists) << name;
  }
}

}  // namespace
