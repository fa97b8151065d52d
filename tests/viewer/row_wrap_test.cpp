// Rows of a wrapped line: breaks after the last blank that fits, words
// longer than the row, blanks at a break, and the edges of the width.
#include "viewer/row_wrap.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer/shown_line.h"

namespace {

std::vector<std::string> Rows(std::string_view cells, int width) {
  std::vector<TRowSpan> spans;
  WrapRows(cells, width, spans);
  std::vector<std::string> rows;
  rows.reserve(spans.size());
  for (const TRowSpan& s : spans)
    rows.emplace_back(
        cells.substr(static_cast<std::size_t>(s.First), static_cast<std::size_t>(s.End - s.First)));
  return rows;
}

TEST(RowWrap, RowsOfLinesAndWidths) {
  const struct {
    const char* name;
    std::string cells;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {"empty line", "", 10, {""}},
      {"fits", "one two", 10, {"one two"}},
      {"fits exactly", "one two", 7, {"one two"}},
      {"after the last blank that fits", "one two three", 9, {"one two", "three"}},
      {"a blank just past the row", "one two three", 7, {"one two", "three"}},
      {"blanks at a break are not drawn", "one    two", 5, {"one", "two"}},
      {"a word longer than the row", "abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
      {"a long word after a short one", "a bcdefgh", 4, {"a", "bcde", "fgh"}},
      {"trailing blanks make no row", "abc   ", 3, {"abc"}},
      {"leading blanks stay", "  ab cd", 5, {"  ab", "cd"}},
      {"width one", "ab c", 1, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Rows(c.cells, c.width), c.rows);
  }
}

// A tab of a Unix text is blanks on the screen, so a row may break there.
TEST(RowWrap, TabsOfAUnixTextBreakLikeBlanks) {
  TShownLine line;
  ShapeLine("ab\tcdefgh", {enc::TEncoding::Cp866, true, 32000}, line);
  EXPECT_EQ(Rows(line.Text, 10), (std::vector<std::string>{"ab", "cdefgh"}));
}

}  // namespace
