// The contents list: which heading holds the top line, the indentation of
// nested headings, and the headings the sample FB2 and EPUB books give,
// each on the line of the made text that shows it.
#include "viewer/contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/read_book.h"
#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "viewer/heading_rules.h"

namespace {

std::vector<THeading> Sample() {
  return {{10, 1, "A"}, {20, 2, "B"}, {30, 2, "C"}, {40, 3, "D"}, {50, 1, "E"}};
}

TEST(Contents, TheHeadingThatHoldsTheTopLine) {
  const struct {
    std::int32_t top;
    int heading;
  } cases[] = {{0, 0}, {9, 0}, {10, 0}, {19, 0}, {20, 1}, {45, 3}, {50, 4}, {100000, 4}};
  for (const auto& c : cases) EXPECT_EQ(HeadingOfLine(Sample(), c.top), c.heading) << c.top;
  EXPECT_EQ(HeadingOfLine({}, 5), -1);
}

TEST(Contents, NestedHeadingsAreIndentedTwoBlanksALevel) {
  std::vector<std::string> texts;
  for (const TListRow& r : ContentsRows(Sample())) texts.push_back(r.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "  B", "  C", "    D", "E"}));
  // A book of chapters alone shows them at the left.
  const std::vector<THeading> chapters = {{3, 2, "x"}, {9, 2, "y"}};
  EXPECT_EQ(ContentsRows(chapters)[1].Text, "y");
  EXPECT_EQ(ContentsRows(chapters)[1].Line, 9);
}

// Each heading of a sample book begins on its line of the made text.
TEST(Contents, TheSampleStructuredBooksGiveTheirOwnHeadings) {
  for (const char* name : {"REKA.FB2", "REKA.EPUB"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(KP_SOURCE_DIR) + "/books/" + name;
    const formats::TMadeBook made = formats::ReadBook(formats::FormatOf(name, ""), path);
    ASSERT_TRUE(made.Readable()) << cp866::ToUtf8(made.Error);
    const std::vector<THeading> headings = GivenHeadings(made.Headings);
    ASSERT_GE(headings.size(), 3u);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < made.Text.size();) {
      const std::size_t end = made.Text.find('\n', start);
      lines.push_back(made.Text.substr(start, end - start));
      start = end == std::string::npos ? made.Text.size() : end + 1;
    }
    std::int32_t before = -1;
    for (const THeading& h : headings) {
      ASSERT_GT(h.Line, before) << "in the order of their lines";
      ASSERT_LT(h.Line, static_cast<std::int32_t>(lines.size()));
      std::string shown;
      enc::DecodeToCp866(enc::TEncoding::Utf8, lines[static_cast<std::size_t>(h.Line)], shown);
      // A title of several lines is one heading from its first.
      const std::string_view first = TrimBlanks(shown);
      EXPECT_FALSE(first.empty()) << h.Line;
      EXPECT_EQ(std::string_view(h.Text).substr(0, first.size()), first) << h.Line;
      before = h.Line;
    }
    EXPECT_EQ(headings.front().Level, 0) << "the outermost level first";
  }
}

}  // namespace
