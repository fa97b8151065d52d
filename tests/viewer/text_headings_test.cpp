// The headings of a plain-text book: a heading needs empty lines (or the
// book's edges) around it; a generated novel of parts and chapters in the
// book encodings and line breaks, over several read blocks; a real book of
// the corpus; and a look stopped by the user keeps what it found.
#include "viewer/text_headings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "platform/views/work_poll.h"
#include "viewer/heading_rules.h"
#include "viewer/pager.h"
#include "viewer/pager_sources.h"

namespace {

// Turns a UTF-8 literal of this source into the CP866 bytes that the headings code and the pager
// are given here.
std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }

// Small enough that the generated novel, about 500 KB, spans several blocks.
constexpr std::size_t kSmallBlock = 64 * 1024;

// A heading in a form that compares whole and prints readably. Lines count from 0, and the text is
// held as UTF-8 so that a failed comparison can be read in the output.
struct TFound {
  std::int32_t line;
  int level;
  std::string text;  // UTF-8
  bool operator==(const TFound&) const = default;
};

// Lies in the same namespace as TFound, where GoogleTest finds it by argument-dependent lookup;
// without it a mismatch would print as raw bytes.
std::ostream& operator<<(std::ostream& os, const TFound& f) {
  return os << "{" << f.line << ", " << f.level << ", " << f.text << "}";
}

// Opens the data as an in-memory book, runs the look over it and converts the result for
// comparing. `complete`, when given, receives what FindTextHeadings returned, which is false for a
// look that was stopped. The opening is checked with EXPECT because GoogleTest's ASSERT macros
// need a function returning void.
std::vector<TFound> Headings(const std::string& data, TLineForm form = {}, TWorkPoll* poll = nullptr,
                             bool* complete = nullptr, std::size_t block = kHeadingBlock) {
  TPager pager;
  EXPECT_TRUE(pager.Open(std::make_unique<TMemorySource>(data), "B.TXT", "/books/", 20));
  // Replaces whatever the caller set: tabs expand just when the pager took the book for Unix text.
  // The caller's encoding stays.
  form.ExpandTabs = pager.UnixText();
  std::vector<THeading> found;
  const bool whole = FindTextHeadings(pager, form, found, poll, block);
  if (complete != nullptr) *complete = whole;
  std::vector<TFound> out;
  for (const THeading& h : found) out.push_back({h.Line, h.Level, cp866::ToUtf8(h.Text)});
  return out;
}

TEST(TextHeadings, EmptyLinesAroundMakeAHeading) {
  struct TCase {
    const char* name;
    const char* book;  // UTF-8, LF for CR LF
    std::vector<TFound> expected;
  };
  const TCase cases[] = {
      {"at the book's start and between empty lines",
       "ГЛАВА 1\n\nтекст\n\nГлава 2\n\nтекст\n",
       {{0, 2, "ГЛАВА 1"}, {4, 2, "Глава 2"}}},
      {"a short line inside a paragraph", "текст\nГлава 1\nтекст\n", {}},
      {"an empty line only before it", "текст\n\nГлава 1\nтекст\n", {}},
      {"an empty line only after it", "текст\nГлава 1\n\nтекст\n", {}},
      {"lines of blanks are empty", "текст\n   \nГлава 1\n\t \nтекст\n", {{2, 2, "Глава 1"}}},
      {"at the book's end", "текст\n\nЭПИЛОГ", {{2, 3, "ЭПИЛОГ"}}},
      {"after a final break", "текст\n\nЭПИЛОГ\n", {{2, 3, "ЭПИЛОГ"}}},
      {"asterisks, a sentence, a number inside text",
       "текст\n\n* * *\n\nЭТО БЫЛО УТРО.\n\nВ 12 часов\n\nIV\n\nтекст\n",
       {{8, 3, "IV"}}},
      {"indented, kept without its blanks", "\n        Часть первая   \n\n", {{1, 1, "Часть первая"}}},
      {"two headings in a row are not", "\nЧАСТЬ 1\nГЛАВА 1\n\n", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dos;
    // Working byte by byte on UTF-8 is sound, since no byte of a multi-byte character equals LF.
    for (const char* p = c.book; *p != 0; ++p) dos += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    EXPECT_EQ(Headings(Cp(dos)), c.expected);
    EXPECT_EQ(Headings(Cp(c.book)), c.expected) << "the same as Unix text";
  }
}

// A novel of three parts of four chapters, with long paragraphs, scene
// breaks and a shout in capitals inside the text; about 500 KB, read in
// blocks of 64 KB.
std::string Novel(std::vector<TFound>& expected, const std::string& brk) {
  const char* ordinals[] = {"первая", "вторая", "третья"};
  std::string s = "ВОЙНА И МИР" + brk + brk;
  expected.push_back({0, 3, "ВОЙНА И МИР"});
  std::int32_t line = 2;
  const std::string paragraph =
      "    Он долго шёл по дороге, и ветер дул ему в лицо, а город всё не показывался вдали. " +
      std::string(20, 'x');
  for (int part = 0; part < 3; ++part) {
    s += "ЧАСТЬ " + std::string(ordinals[part]) + brk + brk;
    expected.push_back({line, 1, "ЧАСТЬ " + std::string(ordinals[part])});
    line += 2;
    for (int chapter = 1; chapter <= 4; ++chapter) {
      s += "Глава " + std::to_string(chapter) + brk + brk;
      expected.push_back({line, 2, "Глава " + std::to_string(chapter)});
      line += 2;
      for (int p = 0; p < 400; ++p) {
        s += paragraph + brk;
        ++line;
        if (p == 100) {
          // The text already ends with a break, so the first one here makes an empty line. The
          // asterisks thus have empty lines on both sides and must be turned down for their
          // wording.
          s += brk + "* * *" + brk + brk;
          line += 3;
        }
        if (p == 300) {
          // Set straight between two paragraphs, with no empty line on either side.
          s += "СТОЙ! - КРИКНУЛ ОН." + brk;
          ++line;
        }
      }
      // Gives the next chapter or part the empty line it needs before it.
      s += brk;
      ++line;
    }
  }
  return s;
}

TEST(TextHeadings, AGeneratedNovelInEveryEncodingAndBreak) {
  for (const std::string brk : {"\r\n", "\n", "\r"}) {
    std::vector<TFound> expected;
    const std::string novel = Cp(Novel(expected, brk));
    for (const enc::TEncoding encoding :
         {enc::TEncoding::Cp866, enc::TEncoding::Utf8, enc::TEncoding::Koi8R}) {
      SCOPED_TRACE(std::string(enc::EncodingName(encoding)) + (brk == "\n"   ? " LF"
                                                               : brk == "\r" ? " CR"
                                                                             : " CR LF"));
      TLineForm form;
      form.Encoding = encoding;
      // The novel holds just ASCII and Russian letters, which all three encodings can express.
      const std::string book = *enc::EncodeFromCp866(encoding, novel);
      // Guards the test itself: a shorter book would not carry the look across several block
      // edges.
      ASSERT_GT(book.size(), 4 * kSmallBlock);
      EXPECT_EQ(Headings(book, form, nullptr, nullptr, kSmallBlock), expected);
    }
  }
}

TEST(TextHeadings, TheCorpusFaqByItsChapters) {
  const std::string path = std::string(KP_SOURCE_DIR) + "/../shared/corpus/DEBFAQ.TXT";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << "no corpus at " << path;
  std::stringstream data;
  data << in.rdbuf();
  const std::vector<TFound> found = Headings(data.str());
  // Its sixteen chapters, and one subsection whose title is in capitals.
  std::vector<std::int32_t> chapters;
  for (const TFound& f : found) {
    if (f.level == 2) {
      // A prefix test that also checks the order: the first chapter found must begin with "Глава
      // 1. ", the next with "Глава 2. ".
      EXPECT_EQ(f.text.rfind("Глава " + std::to_string(chapters.size() + 1) + ". ", 0), 0u) << f;
      chapters.push_back(f.line);
    }
  }
  EXPECT_EQ(chapters.size(), 16u);
  // Stops here on an empty list, because front() and back() below would be undefined on it.
  ASSERT_FALSE(chapters.empty());
  EXPECT_EQ(chapters.front(), 268);
  EXPECT_EQ(chapters.back(), 4168);
  EXPECT_EQ(found.size(), 17u);
  EXPECT_NE(std::find(found.begin(), found.end(), TFound{2676, 3, "8.1.2. APT"}), found.end());
}

// Random books of short and long lines, empty and blank lines, headings
// and lookalikes, against a reading line by line, so that lines fall on
// every edge of the blocks the file is read in.
TEST(TextHeadings, AgreeWithLineByLineOnRandomBooks) {
  // The fixed seed gives the same books on every run, so a failure can be repeated from the book
  // number and block size it prints.
  std::mt19937 rng(2027);
  std::size_t headings = 0;
  // Five of the sixteen entries are blank, the empty line being repeated, so that lines with blank
  // neighbours on both sides come up often. The long entries can stretch over many blocks: 3000
  // characters need more than 46 blocks of 64 bytes.
  const std::vector<std::string> lines = {"",
                                          "",
                                          "",
                                          "  ",
                                          "\t",
                                          Cp("ГЛАВА 1"),
                                          Cp("Глава вторая"),
                                          Cp("  Часть 3  "),
                                          "IV",
                                          Cp("текст"),
                                          Cp("ЭТО КОНЕЦ."),
                                          "* * *",
                                          Cp("ВОЙНА И МИР"),
                                          std::string(70, 'x'),
                                          std::string(3000, 'y'),
                                          "  " + std::string(150, 'Z')};
  for (int book = 0; book < 40; ++book) {
    for (const std::string brk : {"\r\n", "\n", "\r"}) {
      std::vector<std::string> text;
      std::string data;
      const std::size_t size = 50000 + rng() % 300000;
      while (data.size() < size) {
        text.push_back(lines[rng() % lines.size()]);
        data += text.back() + brk;
      }
      if (rng() % 2 == 0) {
        // This may pick an empty line, which adds nothing to the data but one entry to `text`. The
        // expectation is unaffected, as a blank neighbour and a missing one count alike below.
        text.push_back(lines[rng() % lines.size()]);  // a last line without its break
        data += text.back();
      }
      auto blank = [](const std::string& l) { return l.find_first_not_of(" \t") == std::string::npos; };
      std::vector<TFound> expected;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips a line that is blank itself or has a neighbour with text; the book's first and
        // last lines need just the one neighbour they have.
        if (blank(text[i]) || (i > 0 && !blank(text[i - 1])) || (i + 1 < text.size() && !blank(text[i + 1])))
          continue;
        const std::string_view t = TrimBlanks(text[i]);
        // Wording is judged by HeadingLevel itself, where 0 means no heading. What the comparison
        // tests is the splitting into lines, their numbers and the neighbours.
        if (const int level = HeadingLevel(t))
          expected.push_back({static_cast<std::int32_t>(i), level, cp866::ToUtf8(t)});
      }
      // A final break opens no line: the lines the pager counts. Blocks of
      // every size put their edges everywhere.
      const std::size_t block = 64 + rng() % 5000;
      ASSERT_EQ(Headings(data, {}, nullptr, nullptr, block), expected)
          << "book " << book << " break " << static_cast<int>(brk.back()) << " block " << block;
      ASSERT_EQ(Headings(data), expected) << "book " << book << " in one block";
      headings += expected.size();
    }
  }
  // Keeps the test from passing on books that hardly contain a heading.
  EXPECT_GT(headings, 1000u);
}

// Answers true `calls` - 1 times and then false: with 2, the first call leaves 1 and goes on, the
// second leaves 0 and stops.
class TStopAfter : public TWorkPoll {
 public:
  explicit TStopAfter(int calls) : calls_(calls) {}
  bool Continue(std::int64_t, std::int64_t) override { return --calls_ > 0; }

 private:
  int calls_;
};

TEST(TextHeadings, AStoppedLookKeepsWhatItFound) {
  std::vector<TFound> expected;
  const std::string novel = Cp(Novel(expected, "\r\n"));
  TStopAfter stop(2);  // after the second block
  // Starts as true so that the false expected below must come from the look.
  bool complete = true;
  const std::vector<TFound> found = Headings(novel, {}, &stop, &complete, kSmallBlock);
  EXPECT_FALSE(complete);
  ASSERT_FALSE(found.empty());
  // Shows that the stop came early, and keeps the end of the range below inside `expected`.
  ASSERT_LT(found.size(), expected.size());
  EXPECT_EQ(found, std::vector<TFound>(expected.begin(),
                                       expected.begin() + static_cast<std::ptrdiff_t>(found.size())));
}

}  // namespace
