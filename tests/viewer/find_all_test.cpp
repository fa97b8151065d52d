// Every match of a book in one list: book order, the cap and the count of
// what was not listed, a search stopped part way, and the row's text around
// a match far to the right, in the book's encoding.
#include "viewer/find_all.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "platform/views/work_poll.h"
#include "viewer/pager.h"
#include "viewer/pager_sources.h"

namespace {

// The queries and CP866 books hold one byte per letter, so positions in them count letters.
std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }

// Lets a search run for a set number of polls. The count goes down before the test, so
// TStopAfter(2) answers true once and false from the second call on; how far the work has got is
// ignored.
class TStopAfter : public TWorkPoll {
 public:
  explicit TStopAfter(int calls) : calls_(calls) {}
  bool Continue(std::int64_t, std::int64_t) override { return --calls_ > 0; }

 private:
  int calls_;
};

// "слово" on every third of `lines` lines.
std::unique_ptr<TPager> Book(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i)
    s += (i % 3 == 1 ? Cp("и слово ") : std::string("x ")) + std::to_string(i) + "\r\n";
  auto pager = std::make_unique<TPager>();
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
  // returns the pager.
  EXPECT_TRUE(pager->Open(std::make_unique<TMemorySource>(s), "B.TXT", "/b/", 20));
  return pager;
}

TEST(FindAll, BookOrderTheCapAndWhatWasNotListed) {
  auto pager = Book(3000);  // 1000 matching lines
  struct TCase {
    int limit;
    std::size_t listed;
    std::int64_t notListed;
    const char* note;
  };
  // The 1000 matches are set against a cap well above them, exactly equal, one below and far
  // below. With 999 one line is left out and the note changes its form.
  const TCase cases[] = {
      {5000, 1000, 0, "Найдено строк: 1000"},
      {1000, 1000, 0, "Найдено строк: 1000"},
      {999, 999, 1, "Показаны 999 строк, ещё 1 не показаны"},
      {10, 10, 990, "Показаны 10 строк, ещё 990 не показаны"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.limit);
    TFoundLines found;
    // The capitals of the query find "слово" in small letters with the first flag false; the other
    // searches pass true and the exact word.
    FindAllLines(*pager, Cp("СЛОВО"), false, false, {}, {}, 0, nullptr, found, c.limit);
    EXPECT_FALSE(found.Partial);
    ASSERT_EQ(found.Rows.size(), c.listed);
    ASSERT_EQ(found.Hits.size(), c.listed);
    EXPECT_EQ(found.NotListed, c.notListed);
    EXPECT_EQ(cp866::ToUtf8(FoundNote(found)), c.note);
    for (std::size_t i = 0; i < found.Rows.size(); ++i) {
      EXPECT_EQ(found.Hits[i].Line, static_cast<std::int32_t>(3 * i + 1));
      EXPECT_EQ(found.Rows[i].Line, found.Hits[i].Line);
      EXPECT_EQ(found.Hits[i].Pos, 3);
    }
    EXPECT_EQ(cp866::ToUtf8(found.Rows[0].Text), "и слово 1");
    EXPECT_EQ(found.Rows[0].MarkFrom, 2);
    EXPECT_EQ(found.Rows[0].MarkLen, 5);
  }
  // The default cap.
  auto big = Book(3 * kFindAllLimit + 300);
  TFoundLines found;
  FindAllLines(*big, Cp("слово"), true, false, {}, {}, 0, nullptr, found);
  EXPECT_EQ(found.Rows.size(), static_cast<std::size_t>(kFindAllLimit));
  // The 3 * kFindAllLimit + 300 lines hold kFindAllLimit + 100 matches, so 100 stay out of the
  // list.
  EXPECT_EQ(found.NotListed, 100);
}

TEST(FindAll, AStoppedSearchKeepsTheLinesFoundSoFar) {
  auto pager = Book(300000);  // several MB: many blocks
  TFoundLines whole;
  // The full list to compare with. The cap of 1 << 30 is out of reach here, so that only the poll
  // can cut the second search short.
  FindAllLines(*pager, Cp("слово"), true, false, {}, {}, 0, nullptr, whole, 1 << 30);
  TStopAfter stop(2);
  TFoundLines found;
  FindAllLines(*pager, Cp("слово"), true, false, {}, {}, 0, &stop, found, 1 << 30);
  EXPECT_TRUE(found.Partial);
  ASSERT_FALSE(found.Rows.empty());
  // Strictly fewer rows, or the stop would prove nothing; it also keeps the index into whole.Hits
  // in range.
  ASSERT_LT(found.Rows.size(), whole.Rows.size());
  for (std::size_t i = 0; i < found.Rows.size(); ++i) EXPECT_EQ(found.Hits[i].Line, whole.Hits[i].Line);
  EXPECT_EQ(cp866::ToUtf8(FoundNote(found)),
            "Поиск прерван, список неполный: строк " + std::to_string(found.Rows.size()));
  // Set by hand to get the note of a search both stopped and capped; only its beginning is
  // compared.
  found.NotListed = 7;
  EXPECT_EQ(cp866::ToUtf8(FoundNote(found)).rfind("Прервано: показаны ", 0), 0u);
}

TEST(FindAll, TheRowBeginsShortlyBeforeAMatchFarToTheRight) {
  struct TCase {
    const char* name;
    enc::TEncoding encoding;
    std::string line;  // UTF-8
    std::string text;  // the row's text, UTF-8
    int markFrom;
  };
  // In the last case 43 cells stand before the match, 40 blanks and "ёж ". The row keeps the last
  // 20 of them after "...", so the mark begins at 3 + 20 = 23.
  const TCase cases[] = {
      {"near the start", enc::TEncoding::Cp866, "ab яблоко cd", "ab яблоко cd", 3},
      // "..." and the 20 cells before the match.
      {"far right", enc::TEncoding::Cp866, std::string(60, '.') + "яблоко", ".......................яблоко",
       23},
      {"far right in UTF-8", enc::TEncoding::Utf8, std::string(40, ' ') + "ёж яблоко",
       "..." + std::string(17, ' ') + "ёж яблоко", 23},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cp = Cp(c.line);
    // The hit is measured in bytes of the book's encoding, the row in CP866 cells. In UTF-8 the
    // match is at Pos 46 with Len 12, yet the mark is at 23 and 6 long.
    const std::string raw = *enc::EncodeFromCp866(c.encoding, cp);
    const std::size_t at = raw.find(*enc::EncodeFromCp866(c.encoding, Cp("яблоко")));
    TSearchHit hit;
    hit.Line = 4;
    hit.Pos = static_cast<int>(at) + 1;
    hit.Len = static_cast<int>(enc::EncodeFromCp866(c.encoding, Cp("яблоко"))->size());
    TLineForm form;
    form.Encoding = c.encoding;
    const TListRow row = FoundRow(hit, raw, form, 0);
    EXPECT_EQ(cp866::ToUtf8(row.Text), c.text);
    EXPECT_EQ(row.MarkFrom, c.markFrom);
    EXPECT_EQ(row.MarkLen, 6);
    EXPECT_EQ(row.Line, 4);
  }
}

// Ten thousand rows of paragraphs of 100,000 characters must not hold the
// paragraphs: a row keeps what a screen can show around its match.
TEST(FindAll, ARowOfALongParagraphKeepsOnlyTheTextAroundTheMatch) {
  // Near the start, in the middle, and so close to the end that only four characters follow the
  // match.
  for (const std::size_t at : {std::size_t{10}, std::size_t{50000}, std::size_t{99990}}) {
    SCOPED_TRACE(at);
    std::string line(100000, 'x');
    line.replace(at, 6, Cp("яблоко"));
    TSearchHit hit;
    hit.Pos = static_cast<int>(at) + 1;
    hit.Len = 6;
    TLineForm form;
    // Above the length of the line, so the matches far into it still lie within the limit.
    form.MaxChars = 128000;
    const TListRow row = FoundRow(hit, line, form, 0);
    EXPECT_LE(row.Text.size(), 300u);
    EXPECT_EQ(row.Text.substr(static_cast<std::size_t>(row.MarkFrom), 6), Cp("яблоко"));
  }
}

}  // namespace
