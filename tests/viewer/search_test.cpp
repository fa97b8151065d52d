// Finding text through the pager: the found line and position against a
// line-by-line reference, at the window's edges and the book's end, with
// and without case, and the back history the jumps leave.
#include "viewer/search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "util/text.h"
#include "viewer/pager.h"
#include "viewer/pager_sources.h"
#include "viewer/position_history.h"

namespace {

constexpr int kRows = 5;

std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }

// Lines joined with CR LF, as the books are.
std::string Book(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The smallest window, so that a few hundred bytes already make a book of
// several windows.
std::unique_ptr<TPager> OpenSmall(const std::string& data) {
  auto pager = std::make_unique<TPager>(TPager::kMinWindow);
  EXPECT_TRUE(pager->Open(std::make_unique<TMemorySource>(data), "BOOK.TXT", "", kRows));
  return pager;
}

// What looking at one line at a time gives: the lines by the break rules,
// each cut to 255 bytes, folded when case does not count.
class TLineByLine {
 public:
  explicit TLineByLine(const std::string& data) {
    std::size_t start = 0;
    for (;;) {
      std::size_t cr = data.find('\r', start);
      lines_.push_back(
          data.substr(start, cr == std::string::npos ? std::string::npos : cr - start).substr(0, 255));
      upper_.push_back(UpperText(lines_.back()));
      if (cr == std::string::npos) break;
      std::size_t p = cr + 1;
      if (p < data.size() && data[p] == '\n') ++p;
      if (p >= data.size()) break;
      start = p;
    }
  }
  bool Find(std::int32_t from, std::string pattern, bool caseSensitive, TSearchHit& hit) const {
    if (pattern.empty()) return false;
    if (!caseSensitive) pattern = UpperText(pattern);
    const auto& lines = caseSensitive ? lines_ : upper_;
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i) {
      const std::size_t at = lines[i].find(pattern);
      if (at != std::string::npos) {
        hit.Line = static_cast<std::int32_t>(i);
        hit.Pos = static_cast<int>(at) + 1;
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> upper_;
};

bool Reference(const std::string& data, std::int32_t from, const std::string& pattern, bool caseSensitive,
               TSearchHit& hit) {
  return TLineByLine(data).Find(from, pattern, caseSensitive, hit);
}

TEST(FoldCp866, FoldsEveryByteAsUpperChar) {
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    char out = 0;
    FoldCp866(&in, 1, &out);
    EXPECT_EQ(static_cast<unsigned char>(out), UpperChar(static_cast<unsigned char>(b))) << "byte " << b;
  }
}

struct TFindCase {
  const char* name;
  std::int32_t from;
  const char* pattern;  // UTF-8
  bool caseSensitive;
  bool found;
  std::int32_t line;
  int pos;
};

// A book of 200 numbered lines over many 514-byte windows, with words
// placed on the top line, before and after window boundaries and at the end.
class FindTextTest : public testing::Test {
 protected:
  FindTextTest() {
    for (int i = 0; i < 200; ++i) lines.push_back("строка " + std::to_string(i) + " текста");
    lines[0] = Cp("Начало: яблоко на столе");
    lines[37] = Cp("здесь Яблоко и ещё одно яблоко");
    lines[120] = Cp("ёлка в лесу");
    lines[150] = Cp("Ёж и ЁЛКА");
    lines[199] = Cp("последняя строка, конец");
    for (auto& l : lines)
      if (l.find("строка ") == 0) l = Cp(l);
    data = Book(lines);
  }
  std::vector<std::string> lines;
  std::string data;
};

TEST_F(FindTextTest, FindsWhatLineByLineFinds) {
  const TFindCase cases[] = {
      {"match on the top line", 0, "яблоко", true, true, 0, 9},
      {"the next line on", 1, "яблоко", true, true, 37, 25},
      {"upper case finds both cases", 1, "ЯБЛОКО", false, true, 37, 7},
      {"first occurrence of the line", 37, "яблоко", false, true, 37, 7},
      {"case-sensitive capital", 0, "Яблоко", true, true, 37, 7},
      {"ЁЛКА does not fold to ёлка", 0, "ЁЛКА", false, true, 150, 6},
      {"ёлка stays lower", 0, "ёлка", false, true, 120, 1},
      {"last line of the book", 0, "конец", true, true, 199, 19},
      {"last line from itself", 199, "конец", true, true, 199, 19},
      {"no wrap to the start", 38, "Начало", true, false, -1, 0},
      {"nowhere", 0, "груша", false, false, -1, 0},
      {"empty text matches nothing", 0, "", true, false, -1, 0},
      {"past the last line", 200, "строка", true, false, -1, 0},
      {"no hit across a line break", 0, "текста\r\nстрока", true, false, -1, 0},
      {"no hit that runs over the LF", 0, "\nстрока 2 ", true, false, -1, 0},
  };
  for (const TFindCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto pager = OpenSmall(data);
    TSearchHit hit;
    const bool found = FindText(*pager, c.from, Cp(c.pattern), c.caseSensitive, hit);
    EXPECT_EQ(found, c.found);
    if (found) {
      EXPECT_EQ(hit.Line, c.line);
      EXPECT_EQ(hit.Pos, c.pos);
    }
    TSearchHit ref;
    EXPECT_EQ(Reference(data, c.from, Cp(c.pattern), c.caseSensitive, ref), c.found);
    if (c.found) {
      EXPECT_EQ(ref.Line, c.line);
    }
  }
}

TEST_F(FindTextTest, FindsAMatchOnEitherSideOfEveryWindowBoundary) {
  // Walk the windows once to learn where each ends, then put the word on
  // the last line of a window and on the first line after it.
  auto probe = OpenSmall(data);
  std::vector<std::int32_t> lasts;
  while (!probe->AtEnd()) {
    lasts.push_back(probe->FirstLine() + probe->LineCount() - 1);
    probe->SlideForward();
  }
  ASSERT_GE(lasts.size(), 5U);
  for (std::int32_t last : lasts) {
    for (std::int32_t at : {last, last + 1}) {
      SCOPED_TRACE("word on line " + std::to_string(at));
      std::vector<std::string> l = lines;
      l[static_cast<std::size_t>(at)] += Cp(" гвоздь");
      auto pager = OpenSmall(Book(l));
      TSearchHit hit;
      ASSERT_TRUE(FindText(*pager, 1, Cp("ГВОЗДЬ"), false, hit));
      EXPECT_EQ(hit.Line, at);
      EXPECT_EQ(hit.Pos, static_cast<int>(l[static_cast<std::size_t>(at)].size()) - 5);
    }
  }
}

TEST(FindText, ShowsOnlyTheFirst255BytesOfALongLine) {
  const std::string longLine = std::string(250, 'x') + "needle" + std::string(100, 'y');
  const std::string data = "first\r\n" + longLine + "\r\nneedle at last\r\n";
  for (int window : {TPager::kMinWindow, TPager::kDefaultWindow}) {
    TPager pager(window);
    ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(data), "B", "", kRows));
    TSearchHit hit;
    ASSERT_TRUE(FindText(pager, 0, "needle", true, hit));
    EXPECT_EQ(hit.Line, 2) << "a match past byte 255 is never shown";
    ASSERT_TRUE(FindText(pager, 0, "xneed", true, hit));
    EXPECT_EQ(hit.Line, 1);
    EXPECT_EQ(hit.Pos, 250);
  }
}

// Random books of short and empty lines, lone LFs, CR-only breaks and long
// lines, over small windows: every start line and a few patterns agree with
// the line-by-line reference.
TEST(FindText, AgreesWithLineByLineOnRandomBooks) {
  std::mt19937 rng(866);
  const char alphabet[] = "ab \n\r";
  for (int book = 0; book < 12; ++book) {
    std::string data;
    const int size = 600 + static_cast<int>(rng() % 3000);
    while (static_cast<int>(data.size()) < size) {
      if (rng() % 40 == 0) data += std::string(200 + rng() % 200, 'a');
      data += alphabet[rng() % 5];
    }
    const TLineByLine reference(data);
    TPager pager(TPager::kMinWindow + static_cast<int>(rng() % 200));
    ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(data), "B", "", 3));
    for (const char* pattern : {"ab", "ba a", "bbb", "A", "aab\na", "b b"}) {
      for (std::int32_t from = 0; from < pager.TotalLines();
           from += 1 + static_cast<std::int32_t>(rng() % 7)) {
        for (bool cs : {true, false}) {
          TSearchHit ref;
          TSearchHit hit;
          const bool expected = reference.Find(from, pattern, cs, ref);
          ASSERT_EQ(FindText(pager, from, pattern, cs, hit), expected)
              << "book " << book << " from " << from << " pattern " << pattern << " cs " << cs;
          if (expected) {
            ASSERT_EQ(hit.Line, ref.Line) << "book " << book << " from " << from << " pattern " << pattern;
            ASSERT_EQ(hit.Pos, ref.Pos) << "book " << book << " from " << from << " pattern " << pattern;
          }
        }
      }
    }
  }
}

// Real books: every match of a few words, found one after another with Find
// next's rule, is the one line-by-line reading finds.
TEST(FindText, WalksEveryMatchOfARealBookLikeLineByLine) {
  const std::string path = std::string(KP_SOURCE_DIR) + "/../shared/corpus/FORTUNES.TXT";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << "no corpus at " << path;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TLineByLine reference(data);
  for (int window : {TPager::kMinWindow, 4096, TPager::kDefaultWindow}) {
    TPager pager(window);
    ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(data), "FORTUNES.TXT", "", 23));
    for (const char* word : {"любовь", "ЖИЗНЬ", "the", "ёж"}) {
      for (bool cs : {true, false}) {
        SCOPED_TRACE(std::string(word) + (cs ? " case" : " no case") + " window " + std::to_string(window));
        std::int32_t from = 0;
        int matches = 0;
        for (;;) {
          TSearchHit hit;
          TSearchHit ref;
          const bool expected = reference.Find(from, Cp(word), cs, ref);
          ASSERT_EQ(FindText(pager, from, Cp(word), cs, hit), expected) << "from " << from;
          if (!expected) break;
          ASSERT_EQ(hit.Line, ref.Line);
          ASSERT_EQ(hit.Pos, ref.Pos);
          from = hit.Line + 1;
          ++matches;
          if (matches > 200) break;  // enough of a common word
        }
      }
    }
  }
}

TEST(PositionHistory, KeepsTheTenMostRecentNewestFirst) {
  TPositionHistory h;
  EXPECT_TRUE(h.Empty());
  EXPECT_EQ(h.Pop(), -1) << "an empty history gives nothing";
  for (std::int32_t line = 100; line <= 110; ++line) h.Push(line);  // eleven pushes
  EXPECT_EQ(h.Count(), 10);
  for (std::int32_t line = 110; line >= 101; --line) EXPECT_EQ(h.Pop(), line);
  EXPECT_TRUE(h.Empty());
  EXPECT_EQ(h.Count(), 0);
  h.Push(0);
  EXPECT_FALSE(h.Empty()) << "line 0 is a stored position";
}

}  // namespace

namespace {

struct TEncodedCase {
  const char* name;
  const char* pattern;  // UTF-8
  bool caseSensitive;
  std::int32_t from;
  std::int32_t line;    // -1: not found
  const char* before;   // the line's text before the match
  const char* matched;  // the text the match covers
};

// The same book in every encoding, with CR LF and with Unix line ends: a
// typed (CP866) pattern finds its text, with the case folding of CP866
// (ЯБЛОКО finds яблоко, ЁЛКА does not find ёлка), and the hit says which
// bytes of the line it covers.
TEST(FindText, FindsTypedTextInEveryEncoding) {
  const std::vector<std::string> lines = {"Война и мир", "Глава первая", "\tЯБЛОКО и яблоко", "ёлка и ЁЛКА",
                                          "последняя строка"};
  const TEncodedCase cases[] = {
      {"both cases", "яблоко", false, 0, 2, "\t", "ЯБЛОКО"},
      {"case counts", "яблоко", true, 0, 2, "\tЯБЛОКО и ", "яблоко"},
      {"ё does not fold", "ЁЛКА", false, 0, 3, "ёлка и ", "ЁЛКА"},
      {"ё itself", "ёлка", false, 0, 3, "", "ёлка"},
      {"р to я fold", "ПОСЛЕДНЯЯ", false, 0, 4, "", "последняя"},
      {"from a later line", "глава", false, 2, -1, "", ""},
      {"across a break", "мир\r\nГлава", true, 0, -1, "", ""},
      {"box drawing no code page but CP866 has", "╬", true, 0, -1, "", ""},
  };
  using enc::TEncoding;
  for (const TEncoding e : {TEncoding::Cp866, TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8}) {
    for (const char* brk : {"\r\n", "\n"}) {
      std::string data;
      for (const auto& l : lines) data += *enc::EncodeFromCp866(e, Cp(l)) + brk;
      for (const TEncodedCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::string(enc::EncodingName(e)) +
                     (brk[0] == '\n' ? " LF" : " CR LF"));
        TPager pager(TPager::kMinWindow);
        ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(data), "B.TXT", "", kRows));
        TSearchHit hit;
        const bool found = FindText(pager, c.from, Cp(c.pattern), c.caseSensitive, hit, nullptr, {e, 255});
        ASSERT_EQ(found, c.line >= 0);
        if (!found) continue;
        EXPECT_EQ(hit.Line, c.line);
        EXPECT_EQ(hit.Pos - 1, static_cast<int>(enc::EncodeFromCp866(e, Cp(c.before))->size()));
        EXPECT_EQ(hit.Len, static_cast<int>(enc::EncodeFromCp866(e, Cp(c.matched))->size()));
      }
    }
  }
}

// What UTF-8 books hold beside letters: a byte-order mark, which is not
// part of the first line; dashes, quotes and the ellipsis, shown as CP866
// text and found as it is shown; a line longer than it shows.
TEST(FindText, FindsUtf8TextAsItIsShown) {
  const std::string longLine = std::string(250, 'x') + "ёжик" + "\n";
  const std::string data = "\xEF\xBB\xBFНачало — «книга»…\n" + longLine + "ещё ёжик\n";
  struct TCase {
    const char* pattern;
    std::int32_t line;  // -1: not found (Ё is no capital of ё)
    int pos;            // bytes before the match
    int len;
  } const cases[] = {
      {"Начало", 0, 3, 12}, {"- \"книга\"", 0, 16, 18}, {"\"...", 0, 32, 5}, {"ЕЩЁ ЁЖИК", -1, 0, 0},
      {"ЕЩё", 2, 0, 6},     {"ёЖИК", 1, 250, 8},        {"xё", 1, 249, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    TPager pager;
    ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(data), "B.TXT", "", kRows));
    ASSERT_EQ(pager.DetectedEncoding(), enc::TEncoding::Utf8);
    TSearchHit hit;
    ASSERT_EQ(FindText(pager, 0, Cp(c.pattern), false, hit, nullptr, {enc::TEncoding::Utf8, 255}),
              c.line >= 0);
    if (c.line < 0) continue;
    EXPECT_EQ(hit.Line, c.line);
    EXPECT_EQ(hit.Pos - 1, c.pos);
    EXPECT_EQ(hit.Len, c.len);
  }
}

}  // namespace
