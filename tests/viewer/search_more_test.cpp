// The search beyond the first match forwards: ё as е in both case modes and
// in the book encodings, every matching line of a book in one pass, and the
// search backwards, each against a line-by-line reading of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "util/text.h"
#include "viewer/pager.h"
#include "viewer/pager_sources.h"
#include "viewer/search.h"
#include "viewer/search_scan.h"

namespace {

std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }

std::unique_ptr<TPager> PagerOver(const std::string& data, int window = TPager::kMinWindow) {
  auto pager = std::make_unique<TPager>(window);
  EXPECT_TRUE(pager->Open(std::make_unique<TMemorySource>(data), "B.TXT", "/books/", 20));
  return pager;
}

// The book lines FindEveryLine gives.
std::vector<std::int32_t> EveryLine(TPager& pager, std::string_view text, bool cs, bool yo,
                                    TSearchShown shown = {}) {
  std::vector<std::int32_t> lines;
  FindEveryLine(
      pager, text, cs,
      [&](const TSearchHit& hit, std::string_view) {
        lines.push_back(hit.Line);
        return true;
      },
      nullptr, shown, yo);
  return lines;
}

TEST(SearchYoAsYe, FourSpellingsInBothCaseModesAndTheBookEncodings) {
  // Lines 1, 3, 5, 7 of the book: ЁЛКА, ёлка, елка, ЕЛКА between others.
  const std::vector<std::string> words = {"ЁЛКА", "ёлка", "елка", "ЕЛКА"};
  std::string utf8;
  for (const std::string& w : words) utf8 += "другое\r\nстоит " + w + " у дома\r\n";
  struct TCase {
    const char* pattern;
    bool caseSensitive;
    bool yo;
    std::vector<std::int32_t> lines;
  };
  const TCase cases[] = {
      // Off: the search as it always was; ё and Ё fold to nothing else.
      {"ЁЛКА", true, false, {1}},
      {"ёлка", true, false, {3}},
      {"елка", true, false, {5}},
      {"ЕЛКА", true, false, {7}},
      {"ЁЛКА", false, false, {1}},
      {"ёлка", false, false, {3}},
      {"елка", false, false, {5, 7}},
      {"ЕЛКА", false, false, {5, 7}},
      // On, matching case: ё is е and Ё is Е, small stays small.
      {"ЁЛКА", true, true, {1, 7}},
      {"ёлка", true, true, {3, 5}},
      {"елка", true, true, {3, 5}},
      {"ЕЛКА", true, true, {1, 7}},
      // On, any case: all four are one word.
      {"ЁЛКА", false, true, {1, 3, 5, 7}},
      {"ёлка", false, true, {1, 3, 5, 7}},
      {"елка", false, true, {1, 3, 5, 7}},
      {"ЕЛКА", false, true, {1, 3, 5, 7}},
  };
  for (const enc::TEncoding encoding :
       {enc::TEncoding::Cp866, enc::TEncoding::Utf8, enc::TEncoding::Cp1251, enc::TEncoding::Koi8R}) {
    const std::string book = *enc::EncodeFromCp866(encoding, Cp(utf8));
    auto pager = PagerOver(book);
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(enc::EncodingName(encoding)) + " " + c.pattern + " cs " +
                   std::to_string(c.caseSensitive) + " yo " + std::to_string(c.yo));
      EXPECT_EQ(EveryLine(*pager, Cp(c.pattern), c.caseSensitive, c.yo, {encoding, 255}), c.lines);
      // The first match forwards and the nearest backwards agree.
      TSearchHit hit;
      ASSERT_TRUE(FindText(*pager, 0, Cp(c.pattern), c.caseSensitive, hit, nullptr, {encoding, 255}, c.yo));
      EXPECT_EQ(hit.Line, c.lines.front());
      ASSERT_TRUE(
          FindTextBack(*pager, 8, Cp(c.pattern), c.caseSensitive, hit, nullptr, {encoding, 255}, c.yo));
      EXPECT_EQ(hit.Line, c.lines.back());
    }
  }
}

TEST(SearchYoAsYe, AMatchIsMarkedOnTheLettersItTakes) {
  auto pager = PagerOver(Cp("x\r\nна ёлке и на елке\r\n"));
  TSearchHit hit;
  ASSERT_TRUE(FindText(*pager, 0, Cp("ЕЛКЕ"), false, hit, nullptr, {}, true));
  EXPECT_EQ(hit.Line, 1);
  EXPECT_EQ(hit.Pos, 4);
  EXPECT_EQ(hit.Len, 4);
}

// Random CP866 books with CR LF, lone CR and LF, long lines and ё: every
// matching line, the number of breaks, and the search backwards from each
// line, against a line-by-line reading, in tiny blocks and a small window.
TEST(SearchEveryAndBack, AgreeWithLineByLineOnRandomBooks) {
  std::mt19937 rng(27);
  const std::vector<std::string> pieces = {"a",  "b",     " ",     "\r\n",  "\r\n", "\n",
                                           "\r", Cp("ё"), Cp("е"), Cp("Е"), "ab",   "AB"};
  for (int book = 0; book < 15; ++book) {
    std::string data;
    // Some books span several of the blocks the search backwards reads.
    const int size = (book % 5 == 4 ? 150000 : 300) + static_cast<int>(rng() % 40000);
    while (static_cast<int>(data.size()) < size) {
      if (rng() % 200 == 0) data += std::string(300 + rng() % 2000, 'x');
      data += pieces[rng() % pieces.size()];
    }
    // The reference: lines by the CR rule, their first 255 bytes.
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
      const std::size_t brk = data.find('\r', start);
      lines.push_back(
          data.substr(start, brk == std::string::npos ? std::string::npos : brk - start).substr(0, 255));
      if (brk == std::string::npos) break;
      std::size_t next = brk + 1;
      if (next < data.size() && data[next] == '\n') ++next;
      if (next >= data.size()) break;
      start = next;
    }
    auto pager = PagerOver(data);
    ASSERT_EQ(pager->TotalLines(), static_cast<std::int32_t>(lines.size())) << book;
    for (const std::string& pattern : {std::string("ab"), Cp("е"), std::string("b a"), Cp("ЁA")}) {
      for (const bool cs : {true, false}) {
        for (const bool yo : {false, true}) {
          const std::string where = "book " + std::to_string(book) + " " + pattern + " cs " +
                                    std::to_string(cs) + " yo " + std::to_string(yo);
          std::string want = pattern;
          auto fold = [&](std::string s) {
            if (!cs) s = UpperText(s);
            if (yo)
              for (char& ch : s) {
                if (ch == Cp("ё")[0]) ch = cs ? Cp("е")[0] : Cp("Е")[0];
                if (ch == Cp("Ё")[0]) ch = Cp("Е")[0];
              }
            return s;
          };
          want = fold(want);
          std::vector<std::int32_t> expected;
          for (std::size_t i = 0; i < lines.size(); ++i)
            if (fold(lines[i]).find(want) != std::string::npos)
              expected.push_back(static_cast<std::int32_t>(i));
          ASSERT_EQ(EveryLine(*pager, pattern, cs, yo), expected) << where;
          for (std::int32_t before = 0; before <= pager->TotalLines();
               before += 1 + static_cast<int>(rng() % 400)) {
            const auto nearest = std::lower_bound(expected.begin(), expected.end(), before);
            TSearchHit hit;
            const bool found = FindTextBack(*pager, before, pattern, cs, hit, nullptr, {}, yo);
            ASSERT_EQ(found, nearest != expected.begin()) << where << " before " << before;
            if (found) {
              EXPECT_EQ(hit.Line, *(nearest - 1)) << where << " before " << before;
            }
          }
        }
      }
    }
  }
}

TEST(SearchEveryAndBack, BreaksOfARangeAreCountedWithEveryMatch) {
  const std::string data = "one\r\ntwo one\r\n\r\nthree\rone";
  TSearchPattern pattern("one", true, TSearchLines{});
  std::vector<std::int64_t> breaks;
  std::int64_t total = -1;
  const TScanRead read = [&](std::int64_t offset, char* into, std::size_t n) -> std::int64_t {
    const auto got =
        std::min<std::int64_t>(static_cast<std::int64_t>(n), static_cast<std::int64_t>(data.size()) - offset);
    std::memcpy(into, data.data() + offset, static_cast<std::size_t>(got));
    return got;
  };
  const TScanEach each = [&](const TScanHit& hit, std::string_view) {
    breaks.push_back(hit.Breaks);
    return true;
  };
  EXPECT_EQ(ScanForEach(pattern, read, 0, static_cast<std::int64_t>(data.size()), {}, each, &total, {3, 5}),
            TScanResult::NotFound);
  EXPECT_EQ(breaks, (std::vector<std::int64_t>{0, 1, 4}));
  EXPECT_EQ(total, 4);
  // `each` says stop after the first.
  const TScanEach first = [&](const TScanHit&, std::string_view) { return false; };
  EXPECT_EQ(ScanForEach(pattern, read, 0, static_cast<std::int64_t>(data.size()), {}, first),
            TScanResult::Stopped);
}

TEST(SearchBack, FromTheEndTheMiddleAndWithNothingEarlier) {
  std::string data;
  // About 700 KB: the search backwards reads it in many blocks.
  for (int i = 0; i < 70000; ++i)
    data += (i % 7000 == 3 ? "a needle here " : "hay ") + std::to_string(i) + "\r\n";
  auto pager = PagerOver(data);
  struct TCase {
    std::int32_t before;
    std::int32_t expected;  // -1: nothing earlier
  };
  const TCase cases[] = {
      {70000, 63003},                      // from the end: the last match
      {63003, 56003},                      // the top line itself is not looked at
      {35000, 28003},                      // from the middle, blocks back
      {7004, 7003},   {7003, 3}, {3, -1},  // nothing earlier
      {0, -1},
  };
  for (const TCase& c : cases) {
    TSearchHit hit;
    const bool found = FindTextBack(*pager, c.before, "needle", true, hit);
    EXPECT_EQ(found ? hit.Line : -1, c.expected) << c.before;
    if (found) {
      EXPECT_EQ(hit.Pos, 3);
      EXPECT_EQ(hit.Len, 6);
      // The window holds the match, as after a search forwards.
      EXPECT_GE(hit.Line, pager->FirstLine());
      EXPECT_LT(hit.Line, pager->FirstLine() + pager->LineCount());
    }
  }
  TSearchHit hit;
  EXPECT_FALSE(FindTextBack(*pager, 70000, "", true, hit)) << "an empty text matches nothing";
  EXPECT_FALSE(FindTextBack(*pager, 70000, "absent", true, hit));
}

TEST(SearchBack, ABookWithoutAFinalBreakAndUnixText) {
  struct TCase {
    const char* name;
    std::string data;
  };
  const TCase cases[] = {
      {"dos, no final break", "x\r\nneedle\r\nx\r\nlast needle"},
      {"unix", "x\nneedle\nx\nlast needle\n"},
      {"unix, no final break", "x\nneedle\nx\nlast needle"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto pager = PagerOver(c.data);
    ASSERT_EQ(pager->TotalLines(), 4);
    TSearchHit hit;
    ASSERT_TRUE(FindTextBack(*pager, 4, "needle", true, hit));
    EXPECT_EQ(hit.Line, 3);
    EXPECT_EQ(hit.Pos, 6);
    ASSERT_TRUE(FindTextBack(*pager, 3, "needle", true, hit));
    EXPECT_EQ(hit.Line, 1);
  }
}

}  // namespace
