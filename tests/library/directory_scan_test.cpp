#include "library/directory_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/file_search.h"
#include "platform/sys/heap.h"
#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "platform/views/work_poll.h"
#include "support/unprivileged.h"
#include "viewer/iconv_text.h"

namespace {

using TListing = std::map<std::string, std::string>;  // FileName -> Description

class Scan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    FileList.FreeAll();
    RecentBooks.FreeAll();
    DetectLongNames();
    settings.CurrentDir = dir.Dir();
    settings.BookMasks = "*.TXT";
    settings.DescriptionMasks = "*.BBS;DESCRIPT.ION";
    settings.UseLongNames = true;
  }
  void TearDown() override {
    FileList.FreeAll();
    RecentBooks.FreeAll();
    sys::SetHeapLimit(-1);
  }
  // Writes a CP866 file named in UTF-8.
  void Put(std::string_view name, std::string_view cp866Text) { dir.Write(name, cp866Text); }
  TListing Listing() const {
    TListing out;
    for (const auto& e : FileList) out[e->FileName] = e->Description;
    return out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : FileList) out.push_back(e->FileName);
    return out;
  }
  TListing Run() {
    ScanDirectory(settings);
    return Listing();
  }
  TScratchDir dir;
  TScanSettings settings;
};

const std::string kSep(DescriptionSeparator());

TEST_F(Scan, MaskLists) {
  Put("A.TXT", "a");
  Put("B.DOC", "b");
  Put("C.BBS", "");
  struct {
    std::string masks;
    std::vector<std::string> names;
  } cases[] = {
      {"*.TXT;;*.DOC;", {"A.TXT", "B.DOC"}},
      {"*.TXT;*.*", {"A.TXT", "B.DOC", "C.BBS"}},  // each file once
      {";;", {}},
      {"", {}},
      {"*.PDF", {}},
      {"a.txt", {"A.TXT"}},
      {"../*.TXT;*.DOC", {"B.DOC"}},  // a mask with a directory part is left out
  };
  for (const auto& c : cases) {
    FileList.FreeAll();
    settings.BookMasks = c.masks;
    ScanDirectory(settings);
    EXPECT_EQ(Names(), c.names) << c.masks;
  }
}

// The first-run masks list the e-books: a mask with two dots matches the
// real name, which a generated short name cannot show.
TEST_F(Scan, EBookMasksMatchRealNamesWithTwoDots) {
  for (const char* name :
       {"tolstoy.fb2.zip", "tolstoy.zip", "notes.fb2.zip.part", "A.FB2", "b.epub", "c.txt"})
    Put(name, "x");
  settings.BookMasks = "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB";
  ScanDirectory(settings);
  sys::DosCode err = 0;
  auto names = sys::DirectoryNames(sys::ResolvePath(settings.CurrentDir), err);
  ASSERT_NE(names, nullptr);
  std::vector<std::string> real;
  for (const auto& e : FileList) {
    const sys::TNameEntry* n = names->Lookup(e->FileName);
    ASSERT_NE(n, nullptr) << e->FileName;
    real.push_back(n->DiskName);
  }
  std::sort(real.begin(), real.end());
  EXPECT_EQ(real, (std::vector<std::string>{"A.FB2", "b.epub", "c.txt", "tolstoy.fb2.zip"}));
}

TEST_F(Scan, FileMatchedByTwoMasksKeepsItsFirstEntry) {
  Put("War and Peace.txt", "text");
  settings.BookMasks = "*.TXT;*.*";
  EXPECT_EQ(Run(), (TListing{{"WARA~D9Z.TXT", "War and Peace.txt"}}));
  // Added again by name, it stays as it was.
  AddFiles(settings, "WARA~D9Z.TXT");
  EXPECT_EQ(FileList.Count(), 1);
}

TEST_F(Scan, DescriptionFileLines) {
  Put("WAR.TXT", "war text");
  Put("КНИГА.TXT", "book text");
  Put("PEACE.TXT", "peace text");
  Put("EMPTY.TXT", "empty text");
  Put("LEAD.TXT", "lead text");
  Put("LONGER.TXT", "long text");
  std::string longLine(260, 'x');
  Put("DESCRIPT.ION", std::string("WAR.TXT   A novel in four volumes\r\n"
                                  "war.txt second line for the same file\r\n") +
                          std::string("книга.txt Книга о книгах\r\n"_866) +
                          std::string("\r\n"
                                      "   \t \r\n"
                                      "EMPTY.TXT\r\n"
                                      "EMPTY.TXT    \r\n"
                                      "  LEAD.TXT Starts with blanks\r\n"
                                      "NOSUCH.TXT nothing\r\n"
                                      "PEACE.TXT\tTabbed\n"
                                      "TOOLONGANAME.TXT beyond twelve\r\n") +
                          longLine + " LONGER.TXT taken from the skipped rest\r\n" +
                          "LONGER.TXT right one\r");
  TListing want = {
      {"WAR.TXT", "A novel in four volumes"},
      {std::string("КНИГА.TXT"_866), std::string("Книга о книгах"_866)},
      {"EMPTY.TXT", "empty text" + kSep},     // name only: the book's text
      {"LEAD.TXT", "XT Starts with blanks"},  // loses 8 characters from the start
      {"PEACE.TXT", "Tabbed"},
      {"LONGER.TXT", "right one"},
  };
  EXPECT_EQ(Run(), want);
}

TEST_F(Scan, PrecedenceAcrossSources) {
  Put("WAR.TXT", "war text");
  Put("PEACE.TXT", "peace text");
  Put("ANNA.TXT", "anna text");
  Put("War and Peace.txt", "long text");
  Put("B.BBS", "WAR.TXT From B\r\nPEACE.TXT From B\r\n");
  Put("A.BBS", "WAR.TXT From A\r\nWARA~D9Z.TXT Not the long name\r\n");
  Put("DESCRIPT.ION", "WAR.TXT Second\r\nPEACE.TXT Second\r\nANNA.TXT Second\r\n");
  TListing want = {
      {"WAR.TXT", "From A"},    // the first .BBS the search gives
      {"PEACE.TXT", "From B"},  // the first mask beats DESCRIPT.ION
      {"ANNA.TXT", "Second"},
      {"WARA~D9Z.TXT", "War and Peace.txt"},  // the long name beats every file
  };
  EXPECT_EQ(Run(), want);

  // Description masks in the other order.
  FileList.FreeAll();
  settings.DescriptionMasks = "DESCRIPT.ION;*.BBS";
  want["WAR.TXT"] = "Second";
  want["PEACE.TXT"] = "Second";
  EXPECT_EQ(Run(), want);

  // No description files: the books' own text.
  FileList.FreeAll();
  settings.DescriptionMasks = ";";
  want = {{"WAR.TXT", "war text" + kSep},
          {"PEACE.TXT", "peace text" + kSep},
          {"ANNA.TXT", "anna text" + kSep},
          {"WARA~D9Z.TXT", "War and Peace.txt"}};
  EXPECT_EQ(Run(), want);
}

TEST_F(Scan, LongNamesOnAndOff) {
  Put("War and Peace.txt", "Лев Толстой\r\n"_866);
  Put("war.txt", "lower case\r\n");
  Put("DESCRIPT.ION", "WARA~D9Z.TXT Роман\r\n"_866);
  settings.DescriptionMasks = "DESCRIPT.ION";
  EXPECT_EQ(Run(), (TListing{{"WARA~D9Z.TXT", "War and Peace.txt"}, {"WAR.TXT", "lower case" + kSep}}));

  // Switched off in the options: descriptions emptied and read again, no new search.
  settings.UseLongNames = false;
  for (const auto& e : FileList) ClearDescription(*e);
  ReadDescriptions(settings);
  EXPECT_EQ(Listing(),
            (TListing{{"WARA~D9Z.TXT", std::string("Роман"_866)}, {"WAR.TXT", "lower case" + kSep}}));

  // Switched on again: the long name comes only with the next full scan.
  settings.UseLongNames = true;
  for (const auto& e : FileList) ClearDescription(*e);
  ReadDescriptions(settings);
  EXPECT_EQ(Listing()["WARA~D9Z.TXT"], std::string("Роман"_866));
  FileList.FreeAll();
  EXPECT_EQ(Run()["WARA~D9Z.TXT"], "War and Peace.txt");

  // Without the long-name services there is no long name to show.
  LongNamesAvailable = false;
  FileList.FreeAll();
  EXPECT_EQ(Run()["WARA~D9Z.TXT"], std::string("Роман"_866));
}

// Generated short names are hashes: a series listed by them would be
// shuffled. The list goes by the names the user gave the files.
TEST_F(Scan, ListsByTheNamesAPersonSees) {
  const struct {
    const char* what;
    std::vector<std::string> onDisk;      // UTF-8, in the order expected
    std::vector<std::string_view> shown;  // CP866: the real names, an 8.3 name as its own
  } cases[] = {
      {"six chapters",
       {"Глава 01.txt", "Глава 02.txt", "Глава 03.txt", "Глава 04.txt", "Глава 05.txt", "Глава 06.txt"},
       {"Глава 01.txt"_866, "Глава 02.txt"_866, "Глава 03.txt"_866, "Глава 04.txt"_866, "Глава 05.txt"_866,
        "Глава 06.txt"_866}},
      {"numbers",
       {"Строка30000.txt", "Строка60000.txt", "Строка70000.txt"},
       {"Строка30000.txt"_866, "Строка60000.txt"_866, "Строка70000.txt"_866}},
      {"leading zeros",
       {"Том 1.txt", "Том 02.txt", "Том 003.txt", "Том 10.txt"},
       {"Том 1.txt"_866, "Том 02.txt"_866, "Том 003.txt"_866, "Том 10.txt"_866}},
      {"8.3 and long names mixed",
       {"a.txt", "B long name.txt", "ba 2.txt", "BA.TXT", "c9 long.txt", "C10.TXT"},
       {"A.TXT", "B long name.txt", "ba 2.txt", "BA.TXT", "c9 long.txt", "C10.TXT"}},
  };
  for (const auto& c : cases) {
    dir.MakeDir(c.what);
    settings.CurrentDir = dir.Dir() + c.what + "/";
    FileList.FreeAll();
    // Created in reverse, so that the directory's own order tells nothing.
    for (auto it = c.onDisk.rbegin(); it != c.onDisk.rend(); ++it)
      Put(std::string(c.what) + "/" + *it, "text\r\n");
    Run();
    std::vector<std::string_view> shown;
    for (const auto& e : FileList) shown.push_back(ShownName(*e));
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_TRUE(FileList.ByRealNames()) << c.what;
  }
}

// Long names off, or no name of the directory long: FileName in byte order.
TEST_F(Scan, ListsByFileNameWithoutLongNames) {
  for (const char* name : {"b.txt", "A2.TXT", "a10.txt", "Z.TXT"}) Put(name, "text\r\n");
  Run();
  EXPECT_EQ(Names(), (std::vector<std::string>{"A10.TXT", "A2.TXT", "B.TXT", "Z.TXT"}));
  EXPECT_FALSE(FileList.ByRealNames());

  dir.MakeDir("long");
  settings.CurrentDir = dir.Dir() + "long/";
  FileList.FreeAll();
  for (const char* name : {"Глава 2.txt", "Глава 10.txt", "Глава 1.txt", "A.TXT"})
    Put(std::string("long/") + name, "text\r\n");
  Run();
  std::vector<std::string> byRealNames = Names();
  std::vector<std::string> byShortNames = byRealNames;
  std::ranges::sort(byShortNames);
  ASSERT_NE(byRealNames, byShortNames) << "the hashes happen to keep the order: pick other names";

  // Switched off in the options: the list takes the byte order at once.
  settings.UseLongNames = false;
  ReadDescriptions(settings);
  EXPECT_EQ(Names(), byShortNames);
  FileList.FreeAll();
  Run();
  EXPECT_EQ(Names(), byShortNames);

  // And on again.
  settings.UseLongNames = true;
  ReadDescriptions(settings);
  EXPECT_EQ(Names(), byRealNames);
}

TEST_F(Scan, TextOfTheBook) {
  std::string longLine(100, 'L');
  struct {
    std::string text;
    std::string description;
  } cases[] = {
      {"TITLE\r\n\r\nPART ONE\r\n", "TITLE" + kSep + "PART ONE" + kSep},
      {"TITLE\n\nPART ONE", "TITLE" + kSep + "PART ONE" + kSep},
      {"TITLE\r\rPART ONE\r", "TITLE" + kSep + "PART ONE" + kSep},
      // A lone LF in a book with CR breaks is a character of its line, as
      // the window shows it.
      {"First\r\nSecond\nwith LF\r\n", "First" + kSep + "Second\nwith LF" + kSep},
      {"A\rB\nC\r", "A" + kSep + "B\nC" + kSep},
      {"\nTITLE\r\nnext", "TITLE" + kSep + "next" + kSep},
      {"   \t\r\n  indented  \r\n", "indented" + kSep},
      {"", ""},
      {"\r\n\r\n \r\n", ""},
      {longLine + "\r\nnext\r\n", std::string(80, 'L')},
      {std::string(30, 'a') + "\r\n" + std::string(30, 'b') + "\r\n" + std::string(30, 'c') + "\r\nnever\r\n",
       (std::string(30, 'a') + kSep + std::string(30, 'b') + kSep + std::string(30, 'c')).substr(0, 80)},
      {"one\x1A\xFF\r\n", "one\x1A\xFF" + kSep},  // only bytes up to 32 are trimmed
  };
  settings.DescriptionMasks = "";
  for (const auto& c : cases) {
    FileList.FreeAll();
    Put("BOOK.TXT", c.text);
    EXPECT_EQ(Run()["BOOK.TXT"], c.description) << c.text;
  }
}

// The books are long enough for their code page to be told (a line or two
// of a code page stays CP866).
constexpr std::string_view kSentence =
    "В начале июля, в чрезвычайно жаркое время, под вечер, один молодой человек вышел из своей каморки.";

TEST_F(Scan, TextOfABookInAnotherEncodingIsShownInCp866) {
  const std::string title = std::string("Война и мир"_866) + kSep + std::string("Том первый"_866) + kSep;
  const std::string text = "Война и мир\nТом первый\n" + std::string(kSentence) + "\n";
  const std::string described = (title + cp866::FromUtf8(kSentence)).substr(0, 80);
  struct {
    std::string text;
    std::string description;
  } cases[] = {
      {"\xEF\xBB\xBF" + text, described},
      {Iconv(text, "CP866"), described},
      {Iconv(text, "CP1251"), described},
      {Iconv(text, "KOI8-R"), described},
      {Iconv("Война и мир\r\n\r\nТом первый\r\n" + std::string(kSentence) + "\r\n", "CP1251"), described},
      // A no-break space shows as a blank and is trimmed like one.
      {"\u00A0\u00A0«Глава»\u00A0\n", std::string("\"Глава\""_866) + kSep},
      {std::string(100, 'x') + "я", std::string(80, 'x')},
  };
  settings.DescriptionMasks = "";
  for (const auto& c : cases) {
    FileList.FreeAll();
    Put("BOOK.TXT", c.text);
    EXPECT_EQ(Run()["BOOK.TXT"], c.description) << c.text;
  }
}

TEST_F(Scan, TheEncodingChosenForABookDescribesIt) {
  // "Война" in CP1251 reads as other letters in KOI8-R.
  Put("BOOK.TXT", Iconv("Война\r\n" + std::string(kSentence) + "\r\n", "CP1251"));
  settings.DescriptionMasks = "";
  BookExtras.Clear();
  EXPECT_TRUE(Run()["BOOK.TXT"].starts_with(std::string("Война"_866) + kSep));
  BookExtras.Set(settings.CurrentDir, "BOOK.TXT", "encoding", "KOI8-R");
  FileList.FreeAll();
  EXPECT_TRUE(Run()["BOOK.TXT"].starts_with(std::string("бНИМЮ"_866) + kSep));
  // A value this version does not know leaves the encoding found.
  BookExtras.Set(settings.CurrentDir, "BOOK.TXT", "encoding", "EBCDIC");
  FileList.FreeAll();
  EXPECT_TRUE(Run()["BOOK.TXT"].starts_with(std::string("Война"_866) + kSep));
  BookExtras.Clear();
}

// Only the first 64 KB are read: what lies beyond is never a description,
// so a huge file without breaks costs no more than a small one.
TEST_F(Scan, TheTextOfTheBookIsTakenFromItsFirst64KB) {
  settings.DescriptionMasks = "";
  struct {
    std::string text;
    std::string description;
  } cases[] = {
      {std::string(65536, ' ') + "\r\nBEYOND\r\n", ""},
      {std::string(65530, ' ') + "\r\nTITLE BEYOND", "TITL" + kSep},  // the head ends in the title
      {std::string(65536, 'x') + "\r\nBEYOND\r\n", std::string(80, 'x')},
      {"\r\n\n\r" + std::string(70000, '\n') + "TITLE", ""},
  };
  for (const auto& c : cases) {
    FileList.FreeAll();
    Put("BOOK.TXT", c.text);
    EXPECT_EQ(Run()["BOOK.TXT"], c.description) << c.text.size();
  }
}

// The scan reads a book's first 4 KB first; first lines that go on past
// them, or a line they cut, are read further, so the description is the
// one the first 64 KB give.
TEST_F(Scan, FirstLinesPastTheFirstFewKbAreReadWhole) {
  settings.DescriptionMasks = "";
  const std::string tail = "TITLE\r\nPART ONE\r\n";
  struct {
    const char* name;
    std::string text;
    std::string description;
  } cases[] = {
      {"title after 4 KB of blanks", std::string(5000, ' ') + "\r\n" + tail,
       "TITLE" + kSep + "PART ONE" + kSep},
      {"blank lines up to the 4 KB edge", std::string(2047, '\r') + "\n" + "  " + tail,
       "TITLE" + kSep + "PART ONE" + kSep},
      {"blanks cut at the edge, then words",
       std::string(4090, '\n') + "A     " + std::string(10, ' ') + "B\n",
       "A" + std::string(15, ' ') + "B" + kSep},
      {"a first line across the edge", std::string(4094, 'x') + "yz\r\n", std::string(80, 'x')},
      {"exactly 4 KB", std::string(4091, ' ') + "\r\nEND", "END" + kSep},
      {"4 KB and one byte, the last line cut", std::string(4091, ' ') + "\r\nENDS", "ENDS" + kSep},
      {"Unix text: a short first line, then 4 KB", "TITLE\n" + std::string(8000, 'y') + "\n",
       "TITLE" + kSep + std::string(80 - 5 - kSep.size(), 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileList.FreeAll();
    Put("BOOK.TXT", c.text);
    EXPECT_EQ(Run()["BOOK.TXT"], c.description);
  }
}

// A description file may name a long-named book by its real name in quotes.
TEST_F(Scan, AQuotedRealNameDescribesALongNamedBook) {
  Put("War and Peace.txt", "w");
  Put("Anna Karenina.txt", "a");
  Put("ёжик.txt", "e");
  Put("WAR.TXT", "x");
  Put("DESCRIPT.ION", std::string("\"War and Peace.txt\" Роман в четырёх томах\r\n"
                                  "  \"anna karenina.TXT\"\tРоман в восьми частях\r\n"
                                  "\"WAR.TXT\" quoted short name\r\n"
                                  "\"No such book.txt\" nothing\r\n"
                                  "\"unclosed quote\r\n"
                                  "ёжик.txt Сказка\r\n"_866));
  settings.UseLongNames = false;
  TListing want = {
      {"WARA~D9Z.TXT", std::string("Роман в четырёх томах"_866)},
      {"ANNA~2J2.TXT", std::string("Роман в восьми частях"_866)},
      {"WAR.TXT", "quoted short name"},
      // The first word is folded as names are: ё meets Ё.
      {std::string("ЁЖИК.TXT"_866), std::string("Сказка"_866)},
  };
  EXPECT_EQ(Run(), want);
}

// A book read with a bookmark keeps its record when a neighbour of a similar
// name appears: the neighbour gets a short name of its own.
TEST_F(Scan, ANewNeighbourNeverTakesABooksRecord) {
  Put("War and Peace.txt", "w");
  Run();
  ASSERT_EQ(FileList.Count(), 1);
  const std::string warName = FileList.At(0)->FileName;
  auto marks = std::make_shared<TBookmarkList>();
  marks->Insert(std::make_unique<TBookmark>(40, "mark"));
  RememberBook(warName, dir.Dir(), "", 40, marks);

  Put("War and Peace (notes).txt", "n");
  Put("War and Peace 2.txt", "2");
  FileList.FreeAll();
  Run();
  ASSERT_EQ(FileList.Count(), 3);
  for (const auto& e : FileList) {
    if (e->FileName == warName) {
      EXPECT_EQ(e->Description, "War and Peace.txt");
      ASSERT_NE(e->Book, nullptr);
      EXPECT_EQ(e->Book->Bookmarks, marks);
    } else {
      EXPECT_EQ(e->Book, nullptr) << e->Description << " took War and Peace's record";
    }
  }
}

// A library in a directory whose name CP866 has no letters for, held by its
// short name: the books are listed, described by the description file and
// by their own lines.
TEST_F(Scan, ALibraryShownByItsShortNameIsScannedWhole) {
  for (const char* name : {"josé", "Straße", "Київ", "日本", "📚 books"}) {
    dir.MakeDir(name);
    Put(std::string(name) + "/WAR.TXT", "war text\r\n");
    Put(std::string(name) + "/Anna Karenina.txt", "anna text\r\n");
    Put(std::string(name) + "/DESCRIPT.ION", "WAR.TXT Described\r\n");
    settings.CurrentDir = sys::DisplayPath(dir.Of(name)) + "/";
    ASSERT_NE(settings.CurrentDir, dir.Of(name) + "/");
    settings.UseLongNames = false;
    FileList.FreeAll();
    EXPECT_EQ(Run(), (TListing{{"WAR.TXT", "Described"}, {"ANNA~2J2.TXT", "anna text" + kSep}})) << name;
  }
}

TEST_F(Scan, BackupAndEditorFilesAreNoBooks) {
  Put("book.txt", "b");
  Put("book.txt~", "backup");
  Put("#book.txt#", "autosave");
  Put(".book.txt.swp", "swap");
  Put("notes.text", "n");
  Put("notes.tex", "t");
  settings.BookMasks = "*.TXT;*.TEX";
  EXPECT_EQ(Names(), std::vector<std::string>{});
  Run();
  EXPECT_EQ(Names(), (std::vector<std::string>{"BOOK.TXT", "NOTES.TEX"}));
}

TEST_F(Scan, OnlySubdirectoriesGiveAnEmptyList) {
  dir.MakeDir("PART1.TXT");
  dir.MakeDir("Part Two.txt");
  Put("DESCRIPT.ION", "PART1.TXT a directory\r\n");
  EXPECT_TRUE(Run().empty());
}

TEST_F(Scan, FifosAndDanglingLinksAreSkipped) {
  Put("GOOD.TXT", "good\r\n");
  Put("A.BBS", "GOOD.TXT described\r\n");
  ASSERT_TRUE(dir.MakeFifo("PIPE.TXT"));
  ASSERT_TRUE(dir.MakeFifo("DESCRIPT.ION"));
  ASSERT_TRUE(dir.MakeFifo("B.BBS"));
  std::filesystem::create_symlink(dir.Of("gone"), dir.Of("LINK.TXT"));
  EXPECT_EQ(Run(), (TListing{{"GOOD.TXT", "described"}}));
  // A FIFO added by name (as a file named on the command line is) is not listed.
  AddFiles(settings, "PIPE.TXT");
  EXPECT_EQ(FileList.Count(), 1);
}

TEST_F(Scan, UnreadableFilesAreSkipped) {
  Put("GOOD.TXT", "good\r\n");
  Put("LOCKED.TXT", "locked\r\n");
  Put("A.BBS", "GOOD.TXT from a locked file\r\nLOCKED.TXT from a locked file\r\n");
  Put("B.BBS", "LOCKED.TXT from B\r\n");
  std::filesystem::permissions(dir.Of("A.BBS"), std::filesystem::perms::none);
  std::filesystem::permissions(dir.Of("LOCKED.TXT"), std::filesystem::perms::none);
  // The scan runs where mode 000 keeps it out; the listing comes back as
  // name, description, name, ...
  unprivileged::TRun run;
  const auto scan = [&] {
    run = unprivileged::Run({dir.Path()}, [&] {
      std::vector<std::string> flat;
      for (const auto& [name, description] : Run()) flat.insert(flat.end(), {name, description});
      return flat;
    });
    if (!run.Unavailable) {
      EXPECT_EQ(run.Error, "");
    }
    TListing listing;
    for (std::size_t i = 0; i + 1 < run.Values.size(); i += 2) listing[run.Values[i]] = run.Values[i + 1];
    return listing;
  };
  // The locked description file is passed over; the locked book is listed
  // with the description B gives it.
  const TListing first = scan();
  KP_SKIP_WHEN_NO_OTHER_USER(run);
  EXPECT_EQ(first, (TListing{{"GOOD.TXT", "good" + kSep}, {"LOCKED.TXT", "from B"}}));
  // Without one, a book that cannot be read keeps an empty description.
  FileList.FreeAll();
  std::filesystem::remove(dir.Of("B.BBS"));
  EXPECT_EQ(scan(), (TListing{{"GOOD.TXT", "good" + kSep}, {"LOCKED.TXT", ""}}));
}

TEST_F(Scan, LinksEntriesAndRecords) {
  Put("WAR.TXT", "w");
  Put("PEACE.TXT", "p");
  RecentBooks.AtInsert(0, std::make_unique<TBookRecord>("WAR.TXT", dir.Dir(), "War", 10, nullptr));
  RecentBooks.AtInsert(1, std::make_unique<TBookRecord>("GONE.TXT", dir.Dir(), "Gone", 0, nullptr));
  Run();
  TFileEntry* war = FindEntry("WAR.TXT");
  ASSERT_NE(war, nullptr);
  EXPECT_EQ(war->Book, RecentBooks.At(0));
  EXPECT_EQ(RecentBooks.At(0)->Entry, war);
  EXPECT_EQ(FindEntry("PEACE.TXT")->Book, nullptr);
  EXPECT_EQ(RecentBooks.At(1)->Entry, nullptr);
}

TEST_F(Scan, AddFilesAloneLeavesDescriptionsForLater) {
  Put("WAR.TXT", "war text");
  Put("DESCRIPT.ION", "WAR.TXT described\r\n");
  AddFiles(settings, "war.txt");
  EXPECT_EQ(Listing(), (TListing{{"WAR.TXT", ""}}));
  ReadDescriptions(settings);
  EXPECT_EQ(Listing(), (TListing{{"WAR.TXT", "described"}}));
}

TEST_F(Scan, OutOfMemoryKeepsWhatWasListed) {
  Put("A.TXT", "a");
  Put("B.TXT", "b");
  sys::SetHeapLimit(0);
  EXPECT_TRUE(Run().empty());
  sys::SetHeapLimit(-1);
  EXPECT_EQ(Run().size(), 2U);
}

TEST_F(Scan, RealCorpus) {
  const std::filesystem::path corpus = std::filesystem::path(KP_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  for (const auto& f : std::filesystem::directory_iterator(corpus)) {
    std::filesystem::copy_file(f.path(), dir.Of(f.path().filename().string()));
    std::filesystem::permissions(dir.Of(f.path().filename().string()), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
  }
  TListing got = Run();
  ASSERT_EQ(got.size(), 6U);
  EXPECT_EQ(got["DEBFAQ.TXT"], std::string("Часто задаваемые вопросы о Debian GNU/Linux (перевод)"_866));
  EXPECT_EQ(got["BOOK.TXT"], std::string("Афоризмы о книгах и чтении"_866));
  EXPECT_EQ(got["CITATES.TXT"], std::string("Цитаты"_866));
  // "  PROGRAMM.TXT ..." loses twelve characters from the start of the line.
  EXPECT_EQ(got["PROGRAMM.TXT"], std::string("XT Эта строка начинается с пробелов"_866));
  // The line with the name alone leaves the description empty, so the next
  // line for the same file fills it.
  EXPECT_EQ(got["FORTUNES.TXT"], std::string("Второе описание, которое не должно победить"_866));
  // Not in the description file: its own first lines.
  EXPECT_EQ(
      got["KNOWLEDG.TXT"],
      std::string("Знание - сила. ■ -- Ф.Бэкон ■ % ■ Знание - орудие, а не цель. ■ -- Л.Н.Толстой ■"_866));
}

}  // namespace

namespace {

// Stops the work after `calls` questions.
class TStopAfter : public TWorkPoll {
 public:
  explicit TStopAfter(int calls) : left_(calls) {}
  bool Continue(std::int64_t, std::int64_t) override { return left_-- > 0; }

 private:
  int left_;
};

TEST_F(Scan, AStoppedScanKeepsWhatWasListed) {
  for (int i = 0; i < 20; ++i) Put("BOOK" + std::to_string(i) + ".TXT", "Первая строка книги\r\n");
  // Stopped while listing: fewer books, none described from its text.
  TStopAfter listing(5);
  settings.Poll = &listing;
  const TListing some = Run();
  EXPECT_EQ(some.size(), 5U);
  for (const auto& [name, description] : some) EXPECT_EQ(description, "") << name;

  // Stopped among the descriptions: every book listed (twenty questions),
  // the first three described.
  FileList.FreeAll();
  TStopAfter describing(20 + 3);
  settings.Poll = &describing;
  const TListing all = Run();
  EXPECT_EQ(all.size(), 20U);
  int described = 0;
  for (const auto& [name, description] : all) described += description.empty() ? 0 : 1;
  EXPECT_EQ(described, 3);
}

}  // namespace

// Latin letters with accents read as their base letters in a long name and
// in the first lines of a book.
TEST_F(Scan, AccentedLatinLettersAreDescribedAsTheirBaseLetters) {
  settings.DescriptionMasks = "";
  Put("Gênes.txt", "Île de France\nà Noël\n");
  TListing listed = Run();
  ASSERT_EQ(listed.size(), 1U);
  EXPECT_EQ(listed.begin()->second, "Genes.txt");
  settings.UseLongNames = false;
  FileList.FreeAll();
  const TListing listing = Run();
  ASSERT_EQ(listing.size(), 1U);
  EXPECT_EQ(listing.begin()->second, "Ile de France" + kSep + "a Noel" + kSep);
}

// A description file is read in the encoding it is written in: UTF-8 with
// or without a byte-order mark, CP1251, KOI8-R, CP866 or UTF-16, with DOS or Unix
// line breaks; its names (in any case, or a real name in quotes) and its
// texts come out as the list shows them.
TEST_F(Scan, DescriptionFilesAreReadInTheirOwnEncoding) {
  Put("WAR.TXT", "w");
  Put("книга.txt", "k");
  Put("Анна Каренина.txt", "a");
  settings.UseLongNames = false;
  const std::string text =
      "war.txt   Роман о войне и мире, в четырёх томах\n"
      "КНИГА.TXT Сборник рассказов о деревенской жизни\n"
      "\"Анна Каренина.txt\" Роман о любви и долге, в восьми частях\n";
  const struct {
    const char* name;
    const char* encoding;
    const char* bom;
    bool dos;
  } cases[] = {
      {"UTF-8", "UTF-8", "", false},
      {"UTF-8 with a byte-order mark", "UTF-8", "\xEF\xBB\xBF", true},
      {"CP1251", "CP1251", "", true},
      {"KOI8-R", "KOI8-R", "", false},
      {"CP866", "CP866", "", true},
      {"UTF-16LE", "UTF-16LE", "\xFF\xFE", true},
      {"UTF-16BE", "UTF-16BE", "\xFE\xFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines = text;
    if (c.dos)
      for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 2))
        lines.insert(at, "\r");
    Put("DESCRIPT.ION", c.bom + Iconv(lines, c.encoding));
    FileList.FreeAll();
    TListing listed = Run();
    EXPECT_EQ(listed["WAR.TXT"], "Роман о войне и мире, в четырёх томах"_866);
    EXPECT_EQ(listed[std::string("КНИГА.TXT"_866)], "Сборник рассказов о деревенской жизни"_866);
    EXPECT_EQ(listed[sys::ShortNameIn(dir.Dir(), "Анна Каренина.txt"_866)],
              "Роман о любви и долге, в восьми частях"_866);
  }
}

// A book's description shows its tabs as its window does.
TEST_F(Scan, TabsOfADescriptionFollowTheBookWindow) {
  settings.DescriptionMasks = "";
  const std::string first = "Глава\tпервая\r\n" + std::string(kSentence) + "\r\n";
  const struct {
    const char* encoding;
    std::string_view described;
  } cases[] = {
      {"CP1251", "Глава   первая"_866},
      {"UTF-8", "Глава   первая"_866},
      {"CP866", "Глава\tпервая"_866},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    FileList.FreeAll();
    Put("BOOK.TXT", Iconv(first, c.encoding));
    EXPECT_TRUE(Run()["BOOK.TXT"].starts_with(std::string(c.described) + kSep));
  }
  FileList.FreeAll();
  Put("BOOK.TXT", Iconv("Глава\tпервая\n", "CP866"));
  EXPECT_EQ(Run()["BOOK.TXT"], std::string("Глава   первая"_866) + kSep) << "a Unix text in CP866";
}

// A UTF-16 book is described from its text, in either byte order.
TEST_F(Scan, AUtf16BookIsDescribedFromItsText) {
  settings.DescriptionMasks = "";
  for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
    SCOPED_TRACE(order);
    const std::string mark = std::string_view(order) == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF";
    FileList.FreeAll();
    Put("BOOK.TXT", mark + Iconv("Война и мир\r\nТом первый\r\n", order));
    EXPECT_EQ(Run()["BOOK.TXT"],
              std::string("Война и мир"_866) + kSep + std::string("Том первый"_866) + kSep);
  }
}
