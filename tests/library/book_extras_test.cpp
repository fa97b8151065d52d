// KALIPSON.EXT: the per-book choices round trip through their text, damaged
// lines are skipped and the rest kept, unknown keys survive a save, a book
// RecentBooks forgot drops its line, and the file is replaced safely with
// the state file.
#include "library/book_extras.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/book_lists.h"
#include "library/state_file.h"
#include "platform/text/cp866.h"

namespace {

namespace fs = std::filesystem;

// Gives the file's bytes unchanged; one that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what was there. The temporary stream closes at the end of the statement, so the whole
// text is on disk before the next call reads it.
void Write(const fs::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

TEST(BookExtras, ValuesRoundTripThroughTheText) {
  // Holds a tab, a backslash and a newline, the characters the line format itself gives a meaning
  // to. Names and values are held in CP866 in memory, while the text that Format makes is UTF-8.
  const std::string odd = cp866::FromUtf8("/книги/a\tb\\c\nd/");
  TBookExtras extras;
  extras.Set("/books/", "WAR.TXT", "encoding", "UTF-8");
  extras.Set("/books/", "WAR.TXT", "wrap", "on");
  extras.Set(odd, cp866::FromUtf8("ВОЙНА.TXT"), "future", cp866::FromUtf8("значение = с\tтабом"));
  extras.Set("/books/", "WAR.TXT", "encoding", "KOI8-R");  // replaces
  const std::string text = extras.Format();
  EXPECT_NE(text.find("/books/\tWAR.TXT\tencoding=KOI8-R\twrap=on\n"), std::string::npos) << text;
  // Both = signs stand unescaped in the line. The first one ends the key and the later one belongs
  // to the value, which the reading back below confirms.
  EXPECT_NE(text.find("/книги/a\\tb\\\\c\\nd/\tВОЙНА.TXT\tfuture=значение = с\\tтабом\n"), std::string::npos)
      << "UTF-8 a person can read, with escapes";
  TBookExtras back;
  back.Merge(text);
  EXPECT_EQ(back.Get("/books/", "WAR.TXT", "encoding"), "KOI8-R");
  EXPECT_EQ(back.Get("/books/", "WAR.TXT", "wrap"), "on");
  EXPECT_EQ(back.Get(odd, cp866::FromUtf8("ВОЙНА.TXT"), "future"), cp866::FromUtf8("значение = с\tтабом"));
  EXPECT_EQ(back.Get("/books/", "PEACE.TXT", "encoding"), std::nullopt);
  EXPECT_EQ(back.Get("/other/", "WAR.TXT", "encoding"), std::nullopt) << "another directory, another book";
  // Formatting what was just read gives the same text, so loading and saving without a change does
  // not alter the lines.
  EXPECT_EQ(back.Format(), text);
}

TEST(BookExtras, DamagedLinesAreSkippedAndTheOthersKept) {
  // Most of these lines would give A.TXT an encoding if the damage were overlooked, which is what
  // the first check in the loop watches for. In "escape at the end" the backslash stands before a
  // real tab, so the field ends with nothing to escape. FF never occurs in UTF-8, and D0 needs a
  // continuation byte, which a tab is not.
  const struct {
    const char* name;
    std::string line;
  } damaged[] = {
      {"no file name", "/d/\n"},
      {"empty directory", "\tA.TXT\tencoding=UTF-8\n"},
      {"empty file name", "/d/\t\tencoding=UTF-8\n"},
      {"pair without =", "/d/\tA.TXT\tencoding\n"},
      {"empty key", "/d/\tA.TXT\t=UTF-8\n"},
      {"key with a blank", "/d/\tA.TXT\ten coding=UTF-8\n"},
      {"broken escape", "/d/\tA.TXT\tencoding=UTF\\x8\n"},
      {"escape at the end", "/d/\tA.TXT\\\tencoding=UTF-8\n"},
      {"not UTF-8", "/d/\xff\tA.TXT\tencoding=UTF-8\n"},
      {"cut UTF-8", "/d/\xd0\tA.TXT\tencoding=UTF-8\n"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    TBookExtras extras;
    // The damaged line stands between good ones, so the reader must find its way again at the next
    // newline. The comment and the blank line before them must be passed over as well.
    extras.Merge("# a comment\n\n/ok/\tA.TXT\twrap=off\n" + d.line +
                 "/ok/\tB.TXT\twrap=on\r\n/ok/\tC.TXT\twrap=on");
    EXPECT_EQ(extras.Get("/d/", "A.TXT", "encoding"), std::nullopt);
    EXPECT_EQ(extras.Get("/ok/", "A.TXT", "wrap"), "off");
    EXPECT_EQ(extras.Get("/ok/", "B.TXT", "wrap"), "on") << "a CR LF line end";
    EXPECT_EQ(extras.Get("/ok/", "C.TXT", "wrap"), "on") << "a last line without its LF";
  }
}

TEST(BookExtras, ABookWithoutValuesIsAllowed) {
  TBookExtras extras;
  extras.Merge("/d/\tA.TXT\n");
  EXPECT_EQ(extras.Get("/d/", "A.TXT", "wrap"), std::nullopt);
  // A line with no pairs is well formed, unlike the damaged ones above, but a book without values
  // is not written out again.
  EXPECT_EQ(extras.Format().find("A.TXT"), std::string::npos) << "nothing to keep";
}

TEST(BookExtras, ARealNameKeepsEveryByteOfTheNameOnDisk) {
  // The real name is kept as the raw bytes of the disk and is not converted from CP866. Valid
  // UTF-8 is written as it is, and a byte that does not belong to a valid character becomes \x
  // with two hex digits. Control characters take that form too, so a tab is \x09 here and not the
  // \t of ordinary values. A backslash is doubled.
  const struct {
    const char* name;
    std::string real;
    std::string written;
  } cases[] = {
      {"UTF-8 as it is", "War and Peace \xD0\x92.txt", "War and Peace \xD0\x92.txt"},
      {"no UTF-8 byte by byte", "caf\xE9.txt", "caf\\xE9.txt"},
      {"cut UTF-8", "a\xD0", "a\\xD0"},
      {"control characters and a backslash", "a\tb\nc\\d\x7F", "a\\x09b\\x0Ac\\\\d\\x7F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBookExtras extras;
    extras.SetRealName("/d/", "CAF_~ABC.TXT", c.real);
    const std::string text = extras.Format();
    EXPECT_NE(text.find("/d/\tCAF_~ABC.TXT\tname=" + c.written + "\n"), std::string::npos) << text;
    TBookExtras back;
    back.Merge(text);
    EXPECT_EQ(back.RealName("/d/", "CAF_~ABC.TXT"), c.real);
    // The real name shares the line with the choices under the key name, but it can be had through
    // RealName alone.
    EXPECT_EQ(back.Get("/d/", "CAF_~ABC.TXT", "name"), std::nullopt) << "not a choice";
  }
  TBookExtras broken;
  // ZZ are not hex digits. The encoding on the same line is sound and is lost with it, since a
  // line is taken whole or not at all.
  broken.Merge("/d/\tA~1.TXT\tname=a\\xZZ\tencoding=UTF-8\n");
  EXPECT_EQ(broken.Get("/d/", "A~1.TXT", "encoding"), std::nullopt) << "a damaged line is skipped whole";
}

TEST(BookExtras, LinesMoveWithTheirBooksWhenShortNamesPassRound) {
  TBookExtras extras;
  extras.Set("/d/", "BOOK~4JN.TXT", "encoding", "KOI8-R");
  extras.SetRealName("/d/", "BOOK~4JN.TXT", "Book volume 687.txt");
  extras.Set("/d/", "BOOK~QQQ.TXT", "encoding", "CP1251");
  extras.Set("/d/", "STALE.TXT", "encoding", "UTF-8");
  extras.Set("/e/", "BOOK~4JN.TXT", "wrap", "on");
  // The pairs run from old name to new and must take effect together. One after the other, the
  // first would put KOI8-R over the CP1251 of BOOK~QQQ.TXT, and the second would carry it back.
  // GONE.TXT has no line, yet the name it moves to still loses its old choice, because that name
  // now belongs to a different book.
  extras.Move(
      "/d/", {{"BOOK~4JN.TXT", "BOOK~QQQ.TXT"}, {"BOOK~QQQ.TXT", "BOOK~4JN.TXT"}, {"GONE.TXT", "STALE.TXT"}});
  EXPECT_EQ(extras.Get("/d/", "BOOK~QQQ.TXT", "encoding"), "KOI8-R");
  EXPECT_EQ(extras.RealName("/d/", "BOOK~QQQ.TXT"), "Book volume 687.txt");
  EXPECT_EQ(extras.Get("/d/", "BOOK~4JN.TXT", "encoding"), "CP1251");
  // The line that moved here never had a real name, and the one that stood here before must not
  // stay behind. A missing real name reads as an empty string.
  EXPECT_EQ(extras.RealName("/d/", "BOOK~4JN.TXT"), "");
  EXPECT_EQ(extras.Get("/d/", "STALE.TXT", "encoding"), std::nullopt) << "a name taken over keeps no choice";
  EXPECT_EQ(extras.Get("/e/", "BOOK~4JN.TXT", "wrap"), "on") << "another directory";
}

// Program-wide settings sit on a line of their own whose first field is *;
// they are kept whatever books RecentBooks remembers, a damaged line is
// skipped, and what this run holds wins over the file.
TEST(BookExtras, ProgramWideSettingsRoundTripBesideTheBooks) {
  TBookExtras extras;
  extras.SetSetting("search-yo-as-ye", "on");
  // A key with a blank in it is not stored, as such a key would make the line damaged when read
  // back.
  extras.SetSetting("bad key", "x");
  extras.Set("/d/", "A.TXT", "wrap", "on");
  // The predicate says for each book whether its line is kept. This one turns every book away, and
  // the setting must be written all the same.
  const std::string text = extras.Format([](std::string_view, std::string_view) { return false; });
  EXPECT_NE(text.find("\n*\tsearch-yo-as-ye=on\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("A.TXT"), std::string::npos);
  EXPECT_EQ(text.find("bad"), std::string::npos);
  TBookExtras back;
  back.SetSetting("search-yo-as-ye", "off");
  // The first line added is damaged by its second pair, so other=1 goes with it, while the line
  // after it is read as usual.
  back.Merge(text + "*\tother=1\tbro ken=2\n*\tlater=x\n");
  EXPECT_EQ(back.Setting("search-yo-as-ye"), "off") << "this run's own value wins";
  EXPECT_EQ(back.Setting("other"), std::nullopt) << "a damaged line adds nothing";
  EXPECT_EQ(back.Setting("later"), "x");
  // Asks for the setting's line as though its star were a directory and its pair a file name.
  EXPECT_EQ(back.Get("*", "search-yo-as-ye=on", "x"), std::nullopt) << "not a book";
  EXPECT_TRUE(TBookExtras().Empty());
  EXPECT_FALSE(back.Empty());
}

class ExtrasFileTest : public ::testing::Test {
 protected:
  // RecentBooks, RecentLimit and BookExtras are globals that loading and saving work on, so they
  // are set afresh here, or a test would see the books and choices of the one before. The process
  // id in the directory name keeps test processes running side by side out of each other's files.
  void SetUp() override {
    RegisterLibraryTypes();
    RecentLimit = 50;
    RecentBooks = TBookList(50, 5);
    BookExtras.Clear();
    dir_ = fs::path(::testing::TempDir()) / ("kp_extras_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    state_ = (dir_ / "KALIPSON.DAT").string();
    ext_ = dir_ / "KALIPSON.EXT";
  }
  void TearDown() override {
    BookExtras.Clear();
    RecentBooks.FreeAll();
    fs::remove_all(dir_);
  }
  // Puts a book at the head of RecentBooks. A save writes choices just for books in that list, so
  // a test has to call this for each book whose line it expects in the file.
  static void Remember(std::string_view file, std::string_view dir) {
    RecentBooks.AtInsert(0, std::make_unique<TBookRecord>(file, dir, "", 0, nullptr));
  }
  fs::path dir_;
  std::string state_;
  fs::path ext_;
};

TEST_F(ExtrasFileTest, BesideTheStateFile) { EXPECT_EQ(ExtrasPathFor(state_), ext_.string()); }

TEST_F(ExtrasFileTest, AMissingFileMeansNoChoicesAndIsNotMadeForNone) {
  TStateSettings settings;
  LoadState(state_, settings);
  EXPECT_TRUE(BookExtras.Empty());
  // The book is remembered but has no choices, so the save still has nothing to write and makes no
  // file.
  Remember("A.TXT", "/d/");
  ASSERT_TRUE(SaveState(state_, settings));
  EXPECT_FALSE(fs::exists(ext_));
}

TEST_F(ExtrasFileTest, SavedWithTheStateKeepingUnknownKeysAndOnlyRememberedBooks) {
  // One line for a book that is remembered later, one for a book that never is, and a damaged one.
  // Only the first may outlast the save, together with its key future, which the program does not
  // know.
  Write(ext_, "/d/\tA.TXT\tencoding=CP1251\tfuture=x y\n/d/\tGONE.TXT\twrap=on\n/d/\tB.TXT\tbroken\n");
  TStateSettings settings;
  LoadState(state_, settings);
  EXPECT_EQ(BookExtras.Get("/d/", "A.TXT", "encoding"), "CP1251");
  BookExtras.Set("/d/", "A.TXT", "encoding", "UTF-8");
  BookExtras.Set("/d/", "NEW.TXT", "wrap", "off");
  Remember("A.TXT", "/d/");
  Remember("NEW.TXT", "/d/");
  ASSERT_TRUE(SaveState(state_, settings));
  const std::string text = Read(ext_);
  EXPECT_NE(text.find("/d/\tA.TXT\tencoding=UTF-8\tfuture=x y\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/d/\tNEW.TXT\twrap=off\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("GONE.TXT"), std::string::npos) << "forgotten from RecentBooks";
  EXPECT_EQ(text.find("B.TXT"), std::string::npos) << "a damaged line";
  struct stat st {};
  // lstat looks at the name itself; stat would follow a link and report on its target.
  ASSERT_EQ(::lstat(ext_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // Only the owner may read or write the file, which names the books someone reads.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Another instance saved a choice for a book this run never touched: it
// stays; for a book both touched, this run's value wins.
TEST_F(ExtrasFileTest, ASaveKeepsWhatAnotherInstanceSaved) {
  TStateSettings settings;
  LoadState(state_, settings);
  // Written after the load, so this run holds none of it in memory. The save has to read the file
  // again and merge it in, key by key: A.TXT takes its encoding from this run and keeps wrap=on
  // from the file.
  Write(ext_, "/d/\tOTHER.TXT\tencoding=KOI8-R\n/d/\tA.TXT\tencoding=CP1251\twrap=on\n");
  BookExtras.Set("/d/", "A.TXT", "encoding", "UTF-8");
  Remember("A.TXT", "/d/");
  Remember("OTHER.TXT", "/d/");
  ASSERT_TRUE(SaveState(state_, settings));
  TBookExtras back;
  back.Merge(Read(ext_));
  EXPECT_EQ(back.Get("/d/", "OTHER.TXT", "encoding"), "KOI8-R");
  EXPECT_EQ(back.Get("/d/", "A.TXT", "encoding"), "UTF-8");
  EXPECT_EQ(back.Get("/d/", "A.TXT", "wrap"), "on");
}

TEST_F(ExtrasFileTest, AProgramWideSettingIsSavedWithoutAnyBook) {
  TStateSettings settings;
  LoadState(state_, settings);
  BookExtras.SetSetting("search-yo-as-ye", "on");
  ASSERT_TRUE(SaveState(state_, settings));
  // Empties the memory, so that the value found after the load can have come from the file alone.
  BookExtras.Clear();
  LoadState(state_, settings);
  EXPECT_EQ(BookExtras.Setting("search-yo-as-ye"), "on");
}

// The file is replaced as a name: a link planted there is not followed, and
// a save that cannot be made says so and leaves the old file.
TEST_F(ExtrasFileTest, ReplacedSafely) {
  Remember("A.TXT", "/d/");
  BookExtras.Set("/d/", "A.TXT", "wrap", "on");
  const fs::path victim = dir_ / "victim";
  Write(victim, "keep me");
  // Opening the name for writing would go through the link and overwrite the victim. Putting a new
  // file in place of the name replaces the link itself.
  fs::create_symlink(victim, ext_);
  TStateSettings settings;
  ASSERT_TRUE(SaveState(state_, settings));
  EXPECT_EQ(Read(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(ext_));
  EXPECT_NE(Read(ext_).find("wrap=on"), std::string::npos);

  fs::remove(ext_);
  // A file cannot be renamed over a directory, which makes the save fail at its last step whatever
  // rights the test runs with.
  fs::create_directory(ext_);
  EXPECT_FALSE(SaveState(state_, settings)) << "a failed save is not reported as done";
  EXPECT_TRUE(fs::is_directory(ext_));
}

// A state file that cannot be used is kept aside with the choices of its
// books, and a state that could not be saved leaves the choices as they were.
TEST_F(ExtrasFileTest, ChoicesAreNeverLostWithTheBooksTheyFollow) {
  const std::string line = "/d/\tA.TXT\tencoding=CP1251\twrap=on\n";
  Write(dir_ / "KALIPSON.DAT", "not a state file");
  Write(ext_, line);
  TStateSettings settings;
  LoadState(state_, settings);
  ASSERT_TRUE(SaveState(state_, settings));
  // The copy must equal the old file byte for byte, and the state file gets its own copy next to
  // it, so that the books and their choices can be brought back together.
  EXPECT_EQ(Read(dir_ / "KALIPSON.EXT.BAK"), line);
  EXPECT_EQ(Read(dir_ / "KALIPSON.BAK"), "not a state file");

  fs::remove(dir_ / "KALIPSON.DAT");
  // The state now cannot be saved. A.TXT is never remembered in this test, so a choice file
  // written in spite of that would lack its line; finding the line unchanged shows that the
  // choices were left alone.
  fs::create_directory(dir_ / "KALIPSON.DAT");  // no file can replace it
  Write(ext_, line);
  EXPECT_FALSE(SaveState(state_, settings));
  EXPECT_EQ(Read(ext_), line);
}

}  // namespace

namespace {

// A book taken over under a new name leaves the books after it found by
// their own names, not by their neighbours'.
TEST(BookExtras, AbsorbKeepsEveryOtherBookItsOwnValues) {
  TBookExtras extras;
  // Each book's value is its own name, so a value found under the wrong book also tells whose it
  // was.
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) extras.Set("/b/", name, "wrap", name);
  // A.TXT was put in first, so taking out its entry can shift the place of the others, and a
  // lookup that remembered places would then answer with a neighbour's value.
  extras.Absorb("/b/", "A.TXT", "E.TXT");
  EXPECT_FALSE(extras.Get("/b/", "A.TXT", "wrap").has_value());
  EXPECT_EQ(extras.Get("/b/", "E.TXT", "wrap"), "A.TXT");
  for (const char* name : {"B.TXT", "C.TXT", "D.TXT"})
    EXPECT_EQ(extras.Get("/b/", name, "wrap"), name) << name;
  // Reading is not enough: a new value must land on D.TXT as well, and the check on C.TXT shows
  // that it did not go to the book next to it.
  extras.Set("/b/", "D.TXT", "encoding", "UTF-8");
  EXPECT_EQ(extras.Get("/b/", "D.TXT", "encoding"), "UTF-8");
  EXPECT_FALSE(extras.Get("/b/", "C.TXT", "encoding").has_value());
}

}  // namespace
