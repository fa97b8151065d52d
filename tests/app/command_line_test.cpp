// The command line and the first book: switches, named books, paths, the
// books reopened, the warning about an empty directory.
#include "app/command_line.h"

#include "app_fixture.h"

namespace {

using namespace std::literals;

// The library of every case: A.TXT and B.TXT, NOTE.DOC (no mask matches
// it), sub/C.TXT and a book with a long name. The last run ended with
// B.TXT open, so reopening opens B.TXT.
struct TArgsCase {
  // Becomes the last part of the test's name through the lambda at the end of the instantiation,
  // so it must be unique and hold only ASCII letters, digits and underscores.
  const char* Name;
  std::vector<std::string> Args;  // UTF-8; "@" stands for the library's path
  // One entry for each dialog the start is expected to bring up, in order. The test compares their
  // number with the dialogs seen, so an empty list also asserts that no dialog appears.
  std::vector<TStep> Steps;
  std::vector<std::string> Opened;  // book windows, bottom-most first
  // Relative to the scratch directory and ending in a slash. It is not compared when the case
  // leaves no window open.
  std::string OpenedFrom = "lib/";  // directory of the last window
};

class CommandLineTest : public AppTest, public testing::WithParamInterface<TArgsCase> {
 protected:
  // Makes the state by a real first run rather than by writing a state file: the application
  // starts, opens B.TXT from the list and is destroyed with the window still open.
  void LastRunLeftBOpen() {
    Book("A.TXT", 5);
    Book("B.TXT", 5);
    Book("NOTE.DOC", 5);
    dir.MakeDir("lib/sub");
    dir.Write("lib/sub/C.TXT", Lines("C", 5));
    dir.Write("lib/Длинное имя книги.txt", Lines("long", 5));
    Start();
    OpenListed("B.TXT");
    app.reset();  // remembers B.TXT, saves the state
    // The lists outlive the application object. Without the reset the next start could pass on
    // leftovers in memory instead of on what was saved.
    ResetLists();
  }
};

TEST_P(CommandLineTest, OpensWhatTheArgumentsAskFor) {
  const TArgsCase& c = GetParam();
  LastRunLeftBOpen();
  std::vector<std::string> args;
  for (const std::string& a : c.Args) {
    std::string arg = a;
    // "@/a.txt" becomes the library's path followed by "/a.txt", as the scratch path is not known
    // when the table is built.
    if (arg.starts_with("@")) arg = dir.Of("lib") + arg.substr(1);
    args.push_back(cp866::FromUtf8(arg));
  }
  // Must come before the start, because the dialogs of /F and /L run inside it.
  Script(c.Steps);
  Start(args);
  std::vector<std::string> expected;
  for (const std::string& name : c.Opened) expected.push_back(cp866::FromUtf8(name));
  EXPECT_EQ(WindowFiles(), expected);
  // A cancelled /F leaves no window, and back() of an empty vector is undefined.
  if (!Windows().empty()) {
    EXPECT_EQ(Windows().back()->Directory, dir.Dir() + c.OpenedFrom);
  }
  EXPECT_EQ(Seen.size(), c.Steps.size()) << "every dialog of the script came up";
}

// An ignored switch still lets B.TXT reopen, while a cancelled /F does not. Windows pile up in the
// order they open: "/L" with "A.TXT" first gives B.TXT from the dialog, then A.TXT on top. Of two
// named books the last that exists opens, so "A.TXT", "NOPE.TXT" ends with A.TXT.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(TArgsCase{"none_reopens", {}, {}, {"B.TXT"}},
                    TArgsCase{"F_chooses", {"/F"}, {{{kbEnter}}}, {"A.TXT"}},
                    TArgsCase{"f_lower_case", {"/f"}, {{{kbEnter}}}, {"A.TXT"}},
                    TArgsCase{"dash_F", {"-F"}, {{{kbEnter}}}, {"A.TXT"}},
                    TArgsCase{"F_cancelled_reopens_nothing", {"/F"}, {{{kbEsc}}}, {}},
                    TArgsCase{"L_chooses_a_remembered_book", {"/L"}, {{{kbEnter}}}, {"B.TXT"}},
                    TArgsCase{"unknown_switch_ignored", {"/X"}, {}, {"B.TXT"}},
                    TArgsCase{"two_letters_are_no_switch", {"/FD"}, {}, {"B.TXT"}},
                    TArgsCase{"named_book", {"a.txt"}, {}, {"A.TXT"}},
                    TArgsCase{"the_second_named_book_wins", {"B.TXT", "A.TXT"}, {}, {"A.TXT"}},
                    TArgsCase{"a_name_of_nothing_changes_nothing", {"A.TXT", "NOPE.TXT"}, {}, {"A.TXT"}},
                    TArgsCase{"nothing_named_reopens", {"NOPE.TXT"}, {}, {"B.TXT"}},
                    TArgsCase{"no_mask_needed", {"NOTE.DOC"}, {}, {"NOTE.DOC"}},
                    TArgsCase{"switch_and_book", {"/L", "A.TXT"}, {{{kbEnter}}}, {"B.TXT", "A.TXT"}},
                    TArgsCase{"relative_path", {"sub/c.txt"}, {}, {"C.TXT"}, "lib/sub/"},
                    TArgsCase{"absolute_path_into_the_library", {"@/a.txt"}, {}, {"A.TXT"}},
                    TArgsCase{"long_name", {"длинное имя книги.txt"}, {}, {"ДЛИН~6OQ.TXT"}}),
    [](const testing::TestParamInfo<TArgsCase>& p) { return std::string(p.param.Name); });

using FirstBookTest = AppTest;

TEST_F(FirstBookTest, NamedBooksAreListedAndTheNamedOneOpensWhereReadingStopped) {
  Book("A.TXT", 50);
  Book("NOTE.DOC", 5);
  Start();
  OpenListed("A.TXT", 12);
  app.reset();
  ResetLists();
  Start({"NOTE.DOC", "A.TXT"});
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"A.TXT", "NOTE.DOC"}));
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->View->TopLine(), 12);
}

TEST_F(FirstBookTest, ABookOfAnotherDirectoryOpensAtItsRememberedLine) {
  dir.MakeDir("far");
  dir.Write("far/war.txt", Lines("war", 60));
  Book("A.TXT", 5);
  Start({cp866::FromUtf8(dir.Of("far/war.txt"))});
  ASSERT_EQ(Windows().size(), 1u);
  // The file on disk is war.txt; the window holds the name in upper case.
  EXPECT_EQ(Windows()[0]->FileName, "WAR.TXT");
  EXPECT_EQ(Windows()[0]->Description.substr(0, 5), "war 0") << "described by its first lines";
  Windows()[0]->View->ScrollToLine(30);
  app.reset();
  ResetLists();
  Start({cp866::FromUtf8(dir.Of("far/war.txt"))});
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->View->TopLine(), 30);
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"A.TXT"})) << "another directory is not listed";
}

// A directory 300 bytes deep: the book named by its path is held and
// remembered in the short form of its directory, and reopens from the list
// of remembered books after a restart.
TEST_F(FirstBookTest, ABookDeeperThanATextHoldsIsRememberedAndReopened) {
  // Each round adds 29 bytes until the whole path has at least 300. The length comes from many
  // short components because a single name is limited to 255 bytes on common file systems.
  std::string deep = "far";
  while (dir.Of(deep).size() < 300) deep += "/A rather long directory name";
  dir.MakeDir(deep);
  dir.Write(deep + "/DEEP.TXT", Lines("deep", 60));
  Book("A.TXT", 5);
  Start({cp866::FromUtf8(dir.Of(deep) + "/DEEP.TXT")});
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_LE(Windows()[0]->Directory.size(), 255U);
  // The short form is of use only if it leads back to the real directory, so it is resolved and
  // compared with the full path.
  EXPECT_EQ(sys::ResolvePath(Windows()[0]->Directory), dir.Of(deep) + "/");
  Windows()[0]->View->ScrollToLine(30);
  app.reset();
  ResetLists();
  // DEEP.TXT is the one book remembered, so Enter on the untouched list of /L picks it.
  Script({{{kbEnter}}});
  Start({"/L"});
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->FileName, "DEEP.TXT");
  EXPECT_EQ(Windows()[0]->View->TopLine(), 30);
}

TEST_F(FirstBookTest, ARememberedBookOfTheLibraryIsListedWithoutAMask) {
  Book("A.TXT", 5);
  Book("NOTE.DOC", 5);
  Start({"NOTE.DOC"});
  app.reset();  // NOTE.DOC remembered, not open at exit: closed by the shut-down
  ResetLists();
  // The ignored switch names no book, so NOTE.DOC can be listed only because it was remembered.
  Start({"/X"});
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"A.TXT", "NOTE.DOC"}));
}

// Listed that way, the book is still the remembered one: chosen from the
// list it opens where reading stopped, with its bookmarks, which its next
// closing would otherwise replace by an empty list.
TEST_F(FirstBookTest, ARememberedBookListedWithoutAMaskOpensWithItsLineAndBookmarks) {
  Book("A.TXT", 5);
  Book("NOTE.DOC", 50);
  Start({"NOTE.DOC"});
  ASSERT_EQ(Windows().size(), 1u);
  Windows()[0]->View->ScrollToLine(12);
  Windows()[0]->View->BookmarkList->Insert(std::make_unique<TBookmark>(20, "mark"));
  // Closed before the shut-down, so that the next start has no open book to bring back and the
  // window counted below is the one chosen from the list.
  Close(Windows()[0]);
  app.reset();
  ResetLists();

  Start();
  const TFileEntry* note = FindEntry("NOTE.DOC");
  ASSERT_NE(note, nullptr);
  // Entry and book must point at each other: opening from the list starts at the entry and needs
  // the book's line and bookmarks.
  EXPECT_EQ(note->Book, FindBook("NOTE.DOC", app->CurrentDir));
  EXPECT_EQ(FindBook("NOTE.DOC", app->CurrentDir)->Entry, note);
  EXPECT_EQ(note->Description.substr(0, 10), "NOTE.DOC 0") << "described as the scan describes";
  // The list is A.TXT, NOTE.DOC: Down moves to the second, Enter opens it.
  Script({{{kbDown, kbEnter}}});
  app->DispatchCommand(cmSelectBook);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->View->TopLine(), 12);
  EXPECT_EQ(Windows()[0]->View->BookmarkList->Count(), 1);
}

TEST_F(FirstBookTest, NoArgumentsNoStateFileNoWindowNoMessage) {
  Book("A.TXT", 5);
  Start();
  EXPECT_TRUE(Windows().empty());
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"A.TXT"}));
  EXPECT_TRUE(Seen.empty()) << "no dialog";
}

TEST_F(FirstBookTest, AnEmptyDirectoryWarnsAndAsksForAnother) {
  // Enter closes the warning, Esc then cancels the directory dialog that follows it.
  Script({{{kbEnter}}, {{kbEsc}}});
  Start();
  // Stops the test here if a dialog is missing, since the checks below index into Seen.
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_TRUE(SeenAt(0, "Внимание")) << Seen[0];
  EXPECT_TRUE(SeenAt(0, "В директории нет файлов,")) << Seen[0];
  EXPECT_TRUE(SeenAt(0, "удовлетворяющих маскам")) << Seen[0];
  EXPECT_TRUE(SeenAt(1, "Change Directory")) << Seen[1];
  EXPECT_TRUE(FileList.Empty());
}

TEST_F(FirstBookTest, TheDSwitchInAnEmptyDirectoryCanFindBooks) {
  dir.MakeDir("full");
  dir.Write("full/F.TXT", Lines("F", 3));
  // This step carries a path besides its key: the directory to enter before Enter accepts the
  // dialog.
  Script({{{kbEnter}, dir.Of("full")}});
  Start({"/d"});
  EXPECT_EQ(Seen.size(), 1u) << "no warning after a directory with books";
  EXPECT_EQ(app->CurrentDir, dir.Of("full") + "/");
  EXPECT_EQ(ListedFiles(), std::vector<std::string>({"F.TXT"}));
}

TEST_F(FirstBookTest, TheDSwitchCancelledWarnsAndAsksAgain) {
  // Cancelling leaves the directory empty, so the usual pair of warning and directory dialog
  // follows the first dialog.
  Script({{{kbEsc}}, {{kbEnter}}, {{kbEsc}}});
  Start({"/D"});
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_TRUE(SeenAt(0, "Change Directory"));
  EXPECT_TRUE(SeenAt(1, "В директории нет файлов"));
  EXPECT_TRUE(SeenAt(2, "Change Directory"));
}

TEST_F(FirstBookTest, TheFSwitchWithAnEmptyListOnlyWarns) {
  Script({{{kbEnter}}, {{kbEsc}}});
  Start({"/F"});
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_TRUE(SeenAt(0, "В директории нет файлов")) << "no file dialog first";
}

TEST_F(FirstBookTest, ABookNamedByPathFromAnEmptyDirectoryOpensWithoutTheWarning) {
  dir.MakeDir("elsewhere");
  dir.Write("elsewhere/war.txt", Lines("War", 5));
  // Answers for two dialogs that must not come up; Seen staying empty shows that neither was used.
  Script({{{kbEnter}}, {{kbEsc}}});
  Start({dir.Of("elsewhere") + "/war.txt"});
  EXPECT_EQ(WindowFiles(), std::vector<std::string>({"WAR.TXT"}));
  EXPECT_TRUE(Seen.empty()) << "no warning and no change-directory dialog over the book: "
                            << (Seen.empty() ? "" : Seen[0]);

  // A named book that does not open leaves the empty directory explained.
  app.reset();
  ResetLists();
  Script({{{kbEnter}}, {{kbEsc}}});
  Start({dir.Of("elsewhere") + "/nope.txt"});
  EXPECT_TRUE(SeenAt(0, "В директории нет файлов"));
}

// An argument that names a book but opens nothing leaves the start as if it
// were not there (the books of the last run reopen, no message on the
// screen) and is noted with its reason for the standard error after the exit.
TEST_F(FirstBookTest, ArgumentsThatOpenNothingAreNotedWithTheirReason) {
  Book("A.TXT", 5);
  dir.MakeDir("lib/sub");
  ASSERT_TRUE(dir.MakeFifo("lib/pipe.txt"));
  // Names that are their own short names: no shorter form of the path.
  std::string deep = "lib";
  while (dir.Of(deep).size() < 300) deep += "/DDDDDDDD";
  dir.MakeDir(deep);
  dir.Write(deep + "/DEEP.TXT", Lines("deep", 5));
  Start();
  OpenListed("A.TXT");
  app.reset();
  ResetLists();

  const struct {
    std::string Arg;
    std::vector<TArgumentNote> Notes;
  } cases[] = {
      {"NOPE.TXT", {{0, TArgumentProblem::Missing}}},
      {dir.Of("gone") + "/A.TXT", {{0, TArgumentProblem::Missing}}},
      {"sub", {{0, TArgumentProblem::NotAFile}}},
      {"pipe.txt", {{0, TArgumentProblem::NotAFile}}},
      {"/dev/null", {{0, TArgumentProblem::NotAFile}}},
      {dir.Of(deep) + "/DEEP.TXT", {{0, TArgumentProblem::TooLong}}},
      {"/X", {}},  // a switch, not a book
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arg);
    app.reset();
    ResetLists();
    Start({"/Q", cp866::FromUtf8(c.Arg)});
    EXPECT_EQ(WindowFiles(), std::vector<std::string>{"A.TXT"});
    EXPECT_TRUE(Seen.empty());
    std::vector<TArgumentNote> expected = c.Notes;
    for (TArgumentNote& n : expected) n.Index = 1;
    EXPECT_EQ(app->ArgumentNotes, expected);
  }
  EXPECT_EQ(ArgumentNoteText(TArgumentProblem::Missing, false), "book not opened, no such file: ");
  EXPECT_EQ(ArgumentNoteText(TArgumentProblem::TooLong, true),
            "книга не открыта, слишком длинный путь: "_866);
}

// Names CP866 cannot hold, as a shell passes them: the bytes of the
// terminal's character set, which may be no UTF-8 at all.
TEST_F(FirstBookTest, ABookWhoseNameCp866LacksOpensFromTheCommandLine) {
  dir.Write("lib/café.txt", Lines("cafe", 5));
  // The space ends the hex escape; a letter from a to f directly after it would be read as part of
  // the number.
  dir.Write("lib/bad\xff name.txt", Lines("bad", 5));
  dir.MakeDir("josé 日本");
  dir.Write("josé 日本/📚.txt", Lines("far", 5));
  struct TCase {
    std::string Raw;
    const char* Charset;
    std::string Opened;  // the book's real path
  };
  // The byte E9 is "é" in ISO-8859-1, so the second case reaches the same file as the first. The
  // third is not valid UTF-8 and has to match the file name byte for byte.
  const TCase cases[] = {
      {"café.txt", "UTF-8", dir.Of("lib/café.txt")},
      {"caf\xe9.txt", "ISO-8859-1", dir.Of("lib/café.txt")},
      {"bad\xff name.txt", "UTF-8", dir.Of("lib/bad\xff name.txt")},
      {dir.Of("josé 日本/📚.txt"), "UTF-8", dir.Of("josé 日本/📚.txt")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Raw);
    app.reset();
    ResetLists();
    Start({ArgumentText(c.Raw, c.Charset)});
    ASSERT_EQ(Windows().size(), 1u);
    // The window holds a CP866 form of the name, so it is resolved to the real path before
    // comparing.
    EXPECT_EQ(sys::ResolvePath(Windows()[0]->Directory + Windows()[0]->FileName), c.Opened);
  }
  // The accent differs from that of café.txt, so no file matches and the letter CP866 lacks turns
  // into "?".
  EXPECT_EQ(ArgumentText("cafè.txt", "UTF-8"), "caf?.txt") << "no such file: converted as text";
  EXPECT_EQ(ArgumentText("/f", "UTF-8"), "/f") << "a switch stays itself";
  EXPECT_EQ(ArgumentText("книга.txt", "UTF-8"), "книга.txt"_866) << "CP866 holds it whole";
}

TEST(InfoRequest, HelpAndVersionWinWherever) {
  struct TCase {
    std::vector<std::string> Args;
    TInfoRequest Expected;
  };
  for (const TCase& c : std::vector<TCase>{{{}, TInfoRequest::None},
                                           {{"/F", "A.TXT"}, TInfoRequest::None},
                                           {{"--help"}, TInfoRequest::Help},
                                           {{"A.TXT", "-h"}, TInfoRequest::Help},
                                           {{"-H"}, TInfoRequest::None},
                                           {{"A.TXT", "--version"}, TInfoRequest::Version},
                                           {{"--version", "--help"}, TInfoRequest::Version},
                                           {{"-help"}, TInfoRequest::None}})
    EXPECT_EQ(FindInfoRequest(c.Args), c.Expected) << testing::PrintToString(c.Args);
  const std::string usage = UsageText("/home/ann/.local/state/kalipson");
  for (std::string_view needed :
       {"/F"sv, "-h, --help"sv, "~/.local/state/kalipson"sv, "../share/kalipson"sv, "KALIPSON.EXT"sv,
        "3 - состояние не сохранено"sv, "хранится в директории /home/ann/.local/state/kalipson\n"sv})
    EXPECT_NE(usage.find(cp866::FromUtf8(needed)), std::string::npos) << needed;
}

TEST(AbsoluteDirectory, ResolvesAgainstTheBookDirectory) {
  struct TCase {
    const char* Dir;
    const char* Expected;
  };
  // Results end in one slash, doubled slashes collapse, and an absolute path ignores the base.
  // From /books/ the path "../../.." climbs past the root and stays at "/".
  for (const TCase& c : {TCase{"sub", "/books/sub/"}, TCase{"./sub/", "/books/sub/"}, TCase{"..", "/"},
                         TCase{"../other/./x", "/other/x/"}, TCase{"/abs//path", "/abs/path/"},
                         TCase{"/", "/"}, TCase{"../../..", "/"}})
    EXPECT_EQ(AbsoluteDirectory(c.Dir, "/books/"), c.Expected) << c.Dir;
}

}  // namespace
