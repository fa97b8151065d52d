/*
 * Checks TPager against a plain model: NaiveLines splits a whole text held in memory, and
 * ExpectWindowMatches and ExpectPage compare the pager's window and its fetched pages with that
 * split. Fixed, random and corpus texts go through these helpers. Other tests look at what the
 * model cannot tell: bytes read, error codes, heap room and the limit on lines. Read counters are
 * attached before the pager takes a source over, and a raw pointer kept from before can set a
 * fault later. The read error tests share one global record and the installed handler, so they
 * clear the first and put back the second.
 */
#include "viewer/pager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/sys/heap.h"
#include "viewer/book_io_error.h"
#include "viewer/pager_sources.h"

namespace {

namespace fs = std::filesystem;

constexpr char CR = '\r';
constexpr char LF = '\n';

// A Unix text: no CR at all and at least one LF.
bool IsUnixText(std::string_view s) {
  // One CR anywhere makes the whole text a CR text. An empty text, or one without breaks, is not
  // Unix either.
  return s.find(CR) == std::string_view::npos && s.find(LF) != std::string_view::npos;
}

// The lines of a book by the rules, each cut to its first `limit` bytes.
std::vector<std::string> NaiveLines(std::string_view s, std::size_t limit = 255) {
  const bool unix = IsUnixText(s);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t cr = s.find(unix ? LF : CR, start);
    std::string_view line =
        s.substr(start, cr == std::string_view::npos ? std::string_view::npos : cr - start);
    // The cut comes after the break was looked for in the full text, so the limit changes what a
    // line keeps and not how many lines there are.
    lines.emplace_back(line.substr(0, limit));
    // The rest after the last break is a line as well; this is how an empty text gives one empty
    // line.
    if (cr == std::string_view::npos) break;
    std::size_t p = cr + 1;
    // Takes one LF at most: "a\r\n\nb" splits into "a" and "\nb".
    if (!unix && p < s.size() && s[p] == LF) ++p;
    // A break at the very end opens no further line. In "a\r\n\r\n" the second break ends at 5,
    // the size of the text, which leaves "a" and "".
    if (p >= s.size()) break;
    start = p;
  }
  return lines;
}

// Returns the concrete type, not the base the pager takes, so a test can set a fault on the source
// before handing it over.
std::unique_ptr<TMemorySource> Memory(std::string data) {
  return std::make_unique<TMemorySource>(std::move(data));
}

// Every line the window holds is the line of the book with that number.
void ExpectWindowMatches(const TPager& pager, const std::vector<std::string>& lines) {
  // These three checks come first and are fatal, because the loop below uses the numbers as
  // indexes into `lines`.
  ASSERT_GE(pager.LineCount(), 1);
  ASSERT_GE(pager.FirstLine(), 0);
  ASSERT_LE(std::int64_t{pager.FirstLine()} + pager.LineCount(), static_cast<std::int64_t>(lines.size()));
  for (int i = 0; i < pager.LineCount(); ++i)
    ASSERT_EQ(pager.LineText(i), lines[static_cast<std::size_t>(pager.FirstLine() + i)])
        << "window line " << i << " of first line " << pager.FirstLine();
  // Checked one way: a window that says it is at the end must hold the last line. A window that
  // holds it without saying so is not caught here.
  if (pager.AtEnd()) {
    EXPECT_EQ(pager.FirstLine() + pager.LineCount(), static_cast<std::int32_t>(lines.size()));
  }
  if (pager.AtStart()) {
    EXPECT_EQ(pager.FirstLine(), 0);
  }
}

void ExpectPage(TPager& pager, std::int32_t top, const std::vector<std::string>& lines) {
  std::vector<std::string> page;
  pager.FetchLines(top, page);
  ASSERT_EQ(page.size(), static_cast<std::size_t>(pager.PageRows()));
  for (int r = 0; r < pager.PageRows(); ++r) {
    const std::int64_t n = std::int64_t{top} + r;
    const std::string want =
        n >= 0 && n < static_cast<std::int64_t>(lines.size()) ? lines[static_cast<std::size_t>(n)] : "";
    ASSERT_EQ(page[static_cast<std::size_t>(r)], want) << "row " << r << " of top line " << top;
  }
}

// Each row is held against the pager and against NaiveLines, so the later tests, which compare
// those two, rest on a model that has passed the same table.
TEST(Pager, LineBreakRules) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {""}},
      {"no break", "abc", {"abc"}},
      {"final CR LF opens no line", "abc\r\n", {"abc"}},
      {"CR LF between", "abc\r\ndef", {"abc", "def"}},
      {"empty last line", "a\r\n\r\n", {"a", ""}},
      {"lone CR", "a\rb", {"a", "b"}},
      {"lone LF beside a CR is a character", "a\nb\rc", {"a\nb", "c"}},
      {"CR only", "\r\r\r", {"", "", ""}},
      {"LF CR", "a\n\rb", {"a\n", "b"}},
      {"CR LF LF", "a\r\n\nb", {"a", "\nb"}},
      {"a CR at the very end keeps LFs as characters", "a\nb\nc\r", {"a\nb\nc"}},
      {"controls stay", "a\tb\fc\x1a", {"a\tb\fc\x1a"}},
      {"300 characters", std::string(300, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      // No CR at all and an LF: each LF ends a line.
      {"Unix: LF between", "a\nb", {"a", "b"}},
      {"Unix: final LF opens no line", "a\nb\n", {"a", "b"}},
      {"Unix: LF only", "\n\n\n", {"", "", ""}},
      {"Unix: one LF", "\n", {""}},
      {"Unix: empty line between", "a\n\nb", {"a", "", "b"}},
      {"Unix: tabs stay in the line", "a\tb\nc", {"a\tb", "c"}},
      {"Unix: 300 characters", std::string(300, 'x') + "\nnext", {std::string(255, 'x'), "next"}},
      // Exactly the kept bytes: the break right after them still ends the line.
      {"255 characters", std::string(255, 'x') + "\r\nnext", {std::string(255, 'x'), "next"}},
      {"CR: 255 characters", std::string(255, 'x') + "\rnext", {std::string(255, 'x'), "next"}},
      {"Unix: 255 characters", std::string(255, 'x') + "\nnext", {std::string(255, 'x'), "next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPager pager;
    // The table's longest book has three lines, so a page of five also shows empty rows after the
    // end.
    ASSERT_TRUE(pager.Open(Memory(c.text), "BOOK.TXT", "/books/", 5));
    EXPECT_EQ(pager.TotalLines(), static_cast<std::int32_t>(c.lines.size()));
    EXPECT_EQ(pager.UnixText(), IsUnixText(c.text));
    EXPECT_TRUE(pager.AtEnd());
    EXPECT_TRUE(pager.AtStart());
    ExpectPage(pager, 0, c.lines);
    EXPECT_EQ(NaiveLines(c.text), c.lines);  // the reference model agrees
  }
}

// Reading a line changes nothing; the end of the text is asked and noted
// on its own.
TEST(Pager, GetLineOnlyGetsAndTheEndOfTextIsNotedApart) {
  TPager pager;
  ASSERT_TRUE(pager.Open(Memory("one\r\ntwo"), "B.TXT", "/", 5));
  EXPECT_EQ(pager.GetLine(1), "two");
  EXPECT_FALSE(pager.EndOfText());
  EXPECT_EQ(pager.GetLine(0), "one");
  EXPECT_FALSE(pager.EndsText(0));
  EXPECT_TRUE(pager.EndsText(1));
  EXPECT_TRUE(pager.EndsText(2));  // past the window
  EXPECT_EQ(pager.GetLine(2), "");
  pager.UpdateEndOfText(1);
  EXPECT_TRUE(pager.EndOfText());
  EXPECT_EQ(pager.GetLine(0), "one");
  pager.UpdateEndOfText(0);
  EXPECT_FALSE(pager.EndOfText());
}

// Lines of 10 bytes (8 and CR LF): 6553 of them and 4 bytes make 65534.
std::string BookOfSize(std::size_t size) {
  std::string s;
  // Stops when a whole line no longer fits; the z's then fill up the size as a last line without a
  // break. 65535 bytes give 6553 lines and "zzzzz".
  for (int i = 0; s.size() + 10 <= size; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "%08d\r\n", i);
    s += line;
  }
  s.append(size - s.size(), 'z');
  return s;
}

TEST(Pager, WindowBoundaryAtTheWindowSize) {
  for (std::size_t size : {std::size_t{65534}, std::size_t{65535}}) {
    SCOPED_TRACE(size);
    const std::string text = BookOfSize(size);
    const auto lines = NaiveLines(text);
    TPager pager;
    ASSERT_TRUE(pager.Open(Memory(text), "B.TXT", "/", 20));
    EXPECT_EQ(pager.TotalLines(), static_cast<std::int32_t>(lines.size()));
    EXPECT_EQ(pager.AtEnd(), size == 65534);  // one window, or a second one needed
    ExpectWindowMatches(pager, lines);
    // For the larger book the last page moves the window forward, and page 0 below has to bring it
    // back to the start.
    ExpectPage(pager, pager.TotalLines() - 20, lines);
    EXPECT_TRUE(pager.AtEnd());
    ExpectWindowMatches(pager, lines);
    ExpectPage(pager, 0, lines);
    EXPECT_TRUE(pager.AtStart());
  }
}

// Random books: short and empty lines, lines around 255 bytes, lines longer
// than the window, CR, CR LF and lone LF, with or without a final break.
std::string RandomBook(std::mt19937& rng, int windowSize) {
  // The drawn lengths need windowSize to be at least 131, or the range from 261 to 2 * windowSize
  // would be upside down. Zero lines are possible and give an empty book.
  std::string s;
  const int lines = std::uniform_int_distribution<int>(0, 400)(rng);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int style = pick(0, 3);  // mostly CR LF, CR, lone LF, or a mixture
  for (int i = 0; i < lines; ++i) {
    int len;
    // Out of a hundred lines about 15 are empty, 60 short, 15 close to the 255 bytes kept, 7
    // longer than that, and 3 at least as long as the window.
    const int kind = pick(0, 99);
    if (kind < 15)
      len = 0;
    else if (kind < 75)
      len = pick(1, 80);
    else if (kind < 90)
      len = pick(250, 260);
    else if (kind < 97)
      len = pick(261, 2 * windowSize);
    else
      len = pick(windowSize, 3 * windowSize);
    for (int j = 0; j < len; ++j) {
      const int c = pick(0, 40);
      // The bytes start at 32, so a CR comes only from the breaks below. An LF inside a line is a
      // character in a book with CRs and one more break in a book without, so the number of lines
      // must come from NaiveLines.
      s += c == 0 ? LF : static_cast<char>(pick(32, 255));
    }
    const int brk = style == 3 ? pick(0, 2) : style;
    // The last line gets its break in about half of the books.
    if (i + 1 < lines || pick(0, 1) == 0) s += brk == 0 ? "\r\n" : brk == 1 ? "\r" : "\n";
  }
  return s;
}

// Jumps, pages and single steps in both directions, and searches that slide
// forward line by line: every line seen is the line of the naive split. In
// every third book the lines keep another number of bytes from half-way on,
// which may grow the window.
TEST(Pager, MatchesTheNaiveSplitForRandomBooksAndMoves) {
  // The fixed seed repeats the same books and moves on each run, so the round number in a failure
  // is enough to find its book again.
  std::mt19937 rng(20240605);
  for (int round = 0; round < 120; ++round) {
    // Windows this small make the pager slide often.
    const int window = std::uniform_int_distribution<int>(TPager::kMinWindow, 3000)(rng);
    const int rows = std::uniform_int_distribution<int>(1, 30)(rng);
    const std::string text = RandomBook(rng, window);
    // 255 stands for no change: the limit is switched at step 20 only if it differs.
    const int limit = round % 3 == 1 ? std::uniform_int_distribution<int>(1, 2000)(rng) : 255;
    auto lines = NaiveLines(text);
    const auto total = static_cast<std::int32_t>(lines.size());
    SCOPED_TRACE(testing::Message() << "round " << round << " window " << window << " rows " << rows
                                    << " bytes " << text.size());
    TPager pager(window);
    ASSERT_TRUE(pager.Open(Memory(text), "B.TXT", "/", rows));
    ASSERT_EQ(pager.TotalLines(), total);
    ExpectWindowMatches(pager, lines);
    std::int32_t top = 0;
    for (int step = 0; step < 40; ++step) {
      if (step == 20 && limit != 255) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        const std::int32_t at = pager.FirstLine();
        ASSERT_TRUE(pager.SetLineLimit(limit));
        // Room for two kept lines with a CR LF each. A limit of 2000 asks for at least 4004 bytes,
        // more than the largest window drawn here, so the window must have grown.
        EXPECT_GE(pager.WindowSize(), 2 * (limit + 2));
        lines = NaiveLines(text, static_cast<std::size_t>(limit));
        // The line that was first before the change must still be in the window, though it may no
        // longer be the first one.
        EXPECT_LE(pager.FirstLine(), at);
        EXPECT_GT(pager.FirstLine() + pager.LineCount(), at);
        ASSERT_NO_FATAL_FAILURE(ExpectWindowMatches(pager, lines));
      }
      // The moves are a random jump, the last page, the start, a line down, a line up, a page up
      // that keeps one row in common, and a search. `top` carries over from step to step.
      const int what = std::uniform_int_distribution<int>(0, 6)(rng);
      if (what == 0) top = std::uniform_int_distribution<std::int32_t>(0, total - 1)(rng);
      if (what == 1) top = std::max(0, total - rows);
      if (what == 2) top = 0;
      if (what == 3) top = std::min(total - 1, top + 1);
      if (what == 4) top = std::max(0, top - 1);
      if (what == 5) top = std::max(0, top - rows + 1);
      if (what == 6) {
        // A search from the top line to the end, as the search reads it.
        pager.MoveTo(top);
        ASSERT_NO_FATAL_FAILURE(ExpectWindowMatches(pager, lines));
        int i = top - pager.FirstLine();
        std::int32_t expected = top;
        for (;;) {
          if (i >= pager.LineCount()) break;
          const std::int32_t n = pager.FirstLine() + i;
          // A slide may show lines again but must not leave any out. If the lines up to 99 were
          // seen, a new window may begin at 95 or 100, not at 101.
          ASSERT_LE(n, expected) << "a slide skipped a line";
          ASSERT_EQ(pager.LineText(i), lines[static_cast<std::size_t>(n)]);
          expected = std::max(expected, n + 1);
          // Only the last line of the window asks for more: the walk ends there at the end of the
          // book, or slides and starts again from the new window's first line.
          if (i == pager.LineCount() - 1) {
            if (pager.AtEnd()) break;
            pager.SlideForward();
            ASSERT_NO_FATAL_FAILURE(ExpectWindowMatches(pager, lines));
            i = 0;
          } else {
            ++i;
          }
        }
        // With no gaps allowed above, reaching the total proves that the lines from the top to the
        // end were all read.
        ASSERT_EQ(expected, total);
        continue;
      }
      // A fatal failure inside a helper returns from the helper alone; the wrapper makes it end
      // this test as well.
      ASSERT_NO_FATAL_FAILURE(ExpectPage(pager, top, lines));
      ASSERT_NO_FATAL_FAILURE(ExpectWindowMatches(pager, lines));
    }
    // Sliding all the way back one window at a time reaches the start.
    while (pager.FirstLine() > 0) {
      const std::int32_t before = pager.FirstLine();
      pager.SlideBackward();
      // Must be fatal: a slide that does not move back would keep the loop running for ever.
      ASSERT_LT(pager.FirstLine(), before);
      ASSERT_NO_FATAL_FAILURE(ExpectWindowMatches(pager, lines));
    }
    EXPECT_TRUE(pager.AtStart());
  }
}

TEST(Pager, LinesLongerThanTheWindowOpenAndScroll) {
  // With the smallest window even short texts have lines that do not fit in it.
  const int window = TPager::kMinWindow;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"one line, no break", std::string(20 * window, 'a')},
      {"no CR, only LF",
       [] {
         std::string s;
         for (int i = 0; i < 3000; ++i) s += "abc\n";
         return s;
       }()},
      {"long lines between short ones",
       [] {
         std::string s;
         for (int i = 0; i < 50; ++i)
           s += "short " + std::to_string(i) + "\r\n" + std::string(5000, 'L') + "\r\n";
         return s;
       }()},
      {"CR only", std::string(5000, CR)},
      // The counting pass reads a window at a time; here its first read
      // ends between a CR and its LF, and a long line follows.
      {"a long line after a break cut by the counting pass",
       [] {
         // The window - 1 letters and the CR fill the first read exactly, so the LF opens the
         // second one.
         std::string s = std::string(window - 1, 'a') + "\r\n" + std::string(3 * window, 'L') + "\r\n";
         for (int i = 0; i < 60; ++i) s += "short " + std::to_string(i) + "\r\n";
         return s;
       }()},
      // Its first line (an LF, a character here) is longer than the room a
      // backward slide reads, and shorter than the window.
      {"a first line starting with an LF",
       [] {
         std::string s = "\n" + std::string(400, 'L') + "\r\n";
         for (int i = 0; i < 60; ++i) s += "short " + std::to_string(i) + "\r\n";
         return s;
       }()},
      {"empty lines",
       [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "\r\n";
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = NaiveLines(c.text);
    const auto total = static_cast<std::int32_t>(lines.size());
    TPager pager(window);
    ASSERT_TRUE(pager.Open(Memory(c.text), "B.TXT", "/", 23));
    ASSERT_EQ(pager.TotalLines(), total);
    // The book of one line has total / 2 - 1 = -1, so a page from above the start is asked for
    // too: an empty row, then the line.
    for (std::int32_t top : {std::max(0, total - 23), 0, total / 2, total / 2 - 1, total / 3, 0})
      ASSERT_NO_FATAL_FAILURE(ExpectPage(pager, top, lines));
    // Up to 299 single steps back from the last line, which take the window backwards over breaks
    // and long lines at many offsets.
    for (std::int32_t top = total - 1; top >= 0 && top > total - 300; --top)
      ASSERT_NO_FATAL_FAILURE(ExpectPage(pager, top, lines));
  }
}

// A book without breaks is one line; its rest is skipped by what the
// counting pass saw, not read again for every window.
TEST(Pager, LinesLongerThanTheWindowAreReadOnce) {
  const struct {
    const char* name;
    std::string block;
    std::int64_t times;
    std::string tail;
  } cases[] = {
      {"one line", "abc def ", 100000, ""},
      {"long lines between short ones", std::string(70000, 'L') + "\r\nshort\r\n", 200, "end"},
      {"Unix: long lines between short ones", std::string(70000, 'L') + "\nshort\n", 200, "end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t bytesRead = 0;
    auto source = std::make_unique<TRepeatSource>(c.block, c.times, c.tail);
    // The source adds to a variable of the test, which still reaches it after the move. It is
    // declared before the pager and so outlives it.
    source->bytesRead = &bytesRead;
    const std::int64_t size = source->Size();
    TPager pager;
    ASSERT_TRUE(pager.Open(std::move(source), "B.TXT", "/", 20));
    // Opening may read the book once and up to half of it again. For the first case, 800000 bytes,
    // the bound is 1200000.
    EXPECT_LT(bytesRead, size + size / 2);
    // Cleared so that the bound below covers just the two jumps, to the last line and back.
    bytesRead = 0;
    std::vector<std::string> page;
    pager.FetchLines(pager.TotalLines() - 1, page);
    pager.FetchLines(0, page);
    EXPECT_LT(bytesRead, 8 * TPager::kDefaultWindow);
    std::string first;
    while (first.size() < 255) first += c.block;
    // The blocks are repeated above because one of them has just 8 bytes. The expected line then
    // ends at 255 bytes or at its first break, whichever comes sooner.
    EXPECT_EQ(page[0], first.substr(0, std::min<std::size_t>(255, first.find_first_of("\r\n"))));
  }
}

class PagerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test runs at the same time out of each other's directory.
    dir_ = fs::path(::testing::TempDir()) / ("kp_pager_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // SUB.TXT is a directory with the name of a book, for the test that tries to open it.
    fs::create_directories(dir_ / "SUB.TXT");
    std::ofstream(dir_ / "BOOK.TXT", std::ios::binary) << "first\r\nsecond\r\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Ends in a slash, since the pager is given the directory and the name apart.
  std::string Dir() const { return dir_.string() + "/"; }
  fs::path dir_;
};

TEST_F(PagerFileTest, OpensABookFromDisk) {
  TPager pager;
  ASSERT_TRUE(pager.Open("BOOK.TXT", Dir(), 20));
  EXPECT_EQ(pager.TotalLines(), 2);
  EXPECT_EQ(pager.LineAt(1), "second");
  EXPECT_EQ(pager.FileName(), "BOOK.TXT");
}

// A missing file and a missing directory both give 2, a directory in place of a book gives 5.
// MemError stays 0, which tells these failures from a lack of memory.
TEST_F(PagerFileTest, OpenErrorsKeepTheirCodes) {
  const struct {
    const char* name;
    sys::DosCode code;
  } cases[] = {{"MISSING.TXT", 2}, {"SUB.TXT", 5}, {"NODIR/BOOK.TXT", 2}};
  for (const auto& c : cases) {
    TPager pager;
    EXPECT_FALSE(pager.Open(c.name, Dir(), 20)) << c.name;
    EXPECT_EQ(pager.OpenError(), c.code) << c.name;
    EXPECT_EQ(pager.MemError(), 0) << c.name;
  }
}

TEST(Pager, BooksWithTooManyLinesAreRefused) {
  // Many LFs in the first read, a CR in a later one: the book breaks at
  // CR, so its LFs are no lines.
  std::string lfsThenCr;
  // Ten LF breaks against a limit of 5 in the rows that use this text. With a CR later on, the
  // book has one or two lines and opens; without one it has 11 and is refused. So the count of LFs
  // alone cannot refuse a book before its end is read.
  for (int i = 0; i < 10; ++i) lfsThenCr += std::string(59, 'x') + "\n";
  const struct {
    std::string text;
    bool opens;
    std::int64_t limit = 10;
    int window = TPager::kDefaultWindow;
  } cases[] = {
      {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10", true},
      {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r\n", true},  // a final break opens no line
      {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11", false},
      {std::string(100000, CR), false},  // refused long before the end
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11", false},
      {lfsThenCr + "end\rlast", true, 5, TPager::kMinWindow},
      {lfsThenCr + "end", false, 5, TPager::kMinWindow},
      {lfsThenCr + std::string(2000, 'y') + "\r", true, 5, TPager::kMinWindow},
  };
  for (const auto& c : cases) {
    TPager pager(c.window, c.limit);
    EXPECT_EQ(pager.Open(Memory(c.text), "B.TXT", "/", 5), c.opens) << c.text.size();
    EXPECT_EQ(pager.OpenError(), c.opens ? 0 : kTooManyLinesError);
  }
  EXPECT_NE(kTooManyLinesText.find("%s"), std::string_view::npos);
}

TEST(Pager, MemoryErrorsNameTheBufferThatDidNotFit) {
  // The limit is set relative to what is already in use, so the result does not depend on what ran
  // before.
  const std::int64_t used = sys::HeapInUse();
  const struct {
    std::int64_t room;
    int memError;
  } cases[] = {{1000, 1}, {TPager::kDefaultWindow + 20000, 2}};
  // With 1000 bytes of room the first buffer fails; with a window's size and 20000 more the first
  // fits and the second fails.
  for (const auto& c : cases) {
    TPager pager;
    // Made before the limit is set, so that the source's own memory is not what runs out.
    auto source = Memory("abc");
    sys::SetHeapLimit(used + c.room);
    const bool opened = pager.Open(std::move(source), "B.TXT", "/", 5);
    // Lifted before the checks, which may allocate memory themselves, and before the next case.
    sys::SetHeapLimit(-1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(pager.MemError(), c.memError);
    EXPECT_EQ(pager.OpenError(), 0);
    EXPECT_EQ(pager.LineAt(0), "");  // nothing left allocated to read from
  }
}

struct TReported {
  int calls = 0;
  sys::DosCode code = 0;
  std::string path;
};
// Global because RecordIoError is a plain function and has no object to write to. A test clears it
// before it installs the handler.
TReported reported;

void RecordIoError(sys::DosCode code, const std::string& path) {
  ++reported.calls;
  reported.code = code;
  reported.path = path;
}

TEST(Pager, ReadErrorsAfterOpeningReachTheHandlerOnce) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  auto source = Memory(text);
  // The pager owns the source after Open; this pointer stays good while the pager keeps it.
  TTestSource* raw = source.get();
  TPager pager(1000);
  ASSERT_TRUE(pager.Open(std::move(source), "B.TXT", "/books/", 10));
  reported = {};
  TBookIoErrorHandler previous = SetBookIoErrorHandler(RecordIoError);
  raw->failFrom = 100000;
  raw->failCode = 5;
  std::vector<std::string> page;
  pager.FetchLines(19000, page);
  EXPECT_EQ(pager.IoError(), 5);
  // One report for the whole page of ten rows, not one for each row.
  EXPECT_EQ(reported.calls, 1);
  EXPECT_EQ(reported.code, 5);
  EXPECT_EQ(reported.path, "/books/B.TXT");
  for (const auto& line : page) EXPECT_EQ(line, "");
  // From then on: empty lines, no more reads, no more reports; a search ends.
  pager.FetchLines(0, page);
  for (const auto& line : page) EXPECT_EQ(line, "");
  // A search walks on until AtEnd, so a failed pager has to answer true or the search would not
  // finish.
  EXPECT_TRUE(pager.AtEnd());
  pager.SlideForward();
  pager.SlideBackward();
  EXPECT_EQ(pager.GetLine(0), "");
  EXPECT_EQ(reported.calls, 1);
  SetBookIoErrorHandler(previous);
}

TEST(Pager, AReadErrorWhileCountingIsAnOpenError) {
  auto source = Memory(std::string(300000, 'x'));
  // The fault lies inside the book, so opening gets part of the way before it fails, and the code
  // of the read becomes the open error.
  source->failFrom = 200000;
  source->failCode = 105;
  reported = {};
  TBookIoErrorHandler previous = SetBookIoErrorHandler(RecordIoError);
  TPager pager;
  EXPECT_FALSE(pager.Open(std::move(source), "B.TXT", "/", 5));
  EXPECT_EQ(pager.OpenError(), 105);
  EXPECT_EQ(reported.calls, 0);  // the window reports it as any open error
  SetBookIoErrorHandler(previous);
}

// 64-bit offsets: a generated book of 2.25 GB, beyond any signed 32-bit
// size, opens, counts and jumps; jumps read a few windows, not the book.
TEST(Pager, BooksBeyondTwoGigabytesOpenAndJumpCheaply) {
  std::string block;
  for (int i = 0; block.size() < 65000; ++i) {
    block += "строка текста книги "_866;
    block += std::to_string(i % 10) + "\r\n";
  }
  const auto perBlock = static_cast<std::int64_t>(NaiveLines(block).size());
  // The 64 MB on top of 2 GB cover the rounding down of the division, which loses less than one
  // block, so the size stays above 1 << 31.
  const std::int64_t times =
      ((std::int64_t{1} << 31) + (std::int64_t{1} << 26)) / static_cast<std::int64_t>(block.size());
  std::int64_t bytesRead = 0;
  auto source = std::make_unique<TRepeatSource>(block, times, std::string("последняя"_866));
  source->bytesRead = &bytesRead;
  TPager pager;
  ASSERT_TRUE(pager.Open(std::move(source), "HUGE.TXT", "/", 25));
  EXPECT_GT(pager.FileSize(), std::int64_t{1} << 31);
  // The block ends in a break, so its lines repeat whole; the one more is the tail, which has no
  // break.
  ASSERT_EQ(pager.TotalLines(), perBlock * times + 1);
  const auto blockLines = NaiveLines(block);
  // Works out a line from its number within the block, so the test never holds the whole book.
  auto lineOf = [&](std::int32_t n) {
    return n == pager.TotalLines() - 1 ? std::string("последняя"_866)
                                       : blockLines[static_cast<std::size_t>(n % perBlock)];
  };
  const std::int32_t last = pager.TotalLines() - 1;
  // Long jumps in both directions, each counted alone. The page from last - 24 ends exactly on the
  // tail line.
  for (std::int32_t top : {last - 24, 0, last / 2, last - 24, 12345, last / 3 * 2, 0}) {
    bytesRead = 0;
    std::vector<std::string> page;
    pager.FetchLines(top, page);
    EXPECT_LT(bytesRead, 16 * TPager::kDefaultWindow) << "jump to " << top;
    for (int r = 0; r < 25; ++r)
      ASSERT_EQ(page[static_cast<std::size_t>(r)], lineOf(top + r)) << top << "+" << r;
  }
}

TEST(Pager, CorpusBooksReadLikeTheNaiveSplit) {
  const fs::path corpus = fs::path(KP_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::mt19937 rng(7);
  int books = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto lines = NaiveLines(text);
    SCOPED_TRACE(entry.path().filename().string());
    TPager pager;
    // Opened by name from the disk, while the expected lines come from a separate read of the same
    // file.
    ASSERT_TRUE(pager.Open(entry.path().filename().string(), entry.path().parent_path().string() + "/", 23));
    ASSERT_EQ(pager.TotalLines(), static_cast<std::int32_t>(lines.size()));
    const std::int32_t total = pager.TotalLines();
    // Steps of 22 with pages of 23 rows: neighbouring pages share a line, and no line is passed
    // over.
    for (std::int32_t top = 0; top < total; top += 22) ASSERT_NO_FATAL_FAILURE(ExpectPage(pager, top, lines));
    for (int i = 0; i < 50; ++i)
      ASSERT_NO_FATAL_FAILURE(
          ExpectPage(pager, std::uniform_int_distribution<std::int32_t>(0, total - 1)(rng), lines));
    ++books;
  }
  // A corpus directory without books fails the test instead of passing with nothing compared.
  EXPECT_GT(books, 0);
}

}  // namespace
