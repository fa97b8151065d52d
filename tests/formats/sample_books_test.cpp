// The sample library's FB2 and EPUB books read whole, with their authors,
// titles, chapters, poem, epigraph, table and notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/book_samples.h"
#include "formats/read_book.h"

namespace {

// Name is the file's name under books/ and, with .txt added, that of its expected text under
// tests/formats/made/. Format is handed straight to the reader, so recognising the format plays no
// part here.
struct TSample {
  const char* Name;
  formats::TFormat Format;
  friend void PrintTo(const TSample& s, std::ostream* os) { *os << s.Name; }
};

class SampleBook : public testing::TestWithParam<TSample> {};

TEST_P(SampleBook, ReadsWholeWithItsContents) {
  const std::string path = std::string(KP_SOURCE_DIR) + "/books/" + GetParam().Name;
  const formats::TMadeBook book = formats::ReadBook(GetParam().Format, path);
  ASSERT_TRUE(book.Readable()) << book.Error;
  EXPECT_FALSE(book.Damaged);
  EXPECT_EQ(formats::DescriptionOf(book.Info), "Анна Берестова. Три вечера у реки");
  EXPECT_EQ(formats::DescriptionOf(formats::ReadBookInfo(GetParam().Format, path)),
            "Анна Берестова. Три вечера у реки");
  const std::vector<std::string> lines = samples::Lines(book.Text);
  std::vector<std::string> headings;
  for (const formats::THeading& h : book.Headings) {
    headings.push_back(h.Text);
    // Line may point at the first of several title lines that were joined into one heading, so the
    // line is looked for inside the heading's text. at() throws if Line is out of range, which
    // fails the test instead of reading past the end.
    EXPECT_NE(h.Text.find(lines.at(static_cast<std::size_t>(h.Line))), std::string::npos) << h.Text;
  }
  const std::vector<std::string> chapters = {"Вечер первый. Туман", "Вечер второй. Опись",
                                             "Вечер третий. Песня паромщика", "Примечания"};
  ASSERT_EQ(headings.size(), 5U);
  // The first heading is counted above but not compared. Skipping it with begin() + 1 needs a list
  // that is not empty, which the assertion on the size ensures.
  EXPECT_EQ(std::vector<std::string>(headings.begin() + 1, headings.end()), chapters);
  // Whole lines are compared, so the four-space indent and the " | " between cells must be exact,
  // in FB2 and EPUB alike.
  for (const std::string& line : {std::string("    Тянет лодку по воде"),
                                  std::string("    Всякая книга начинается раньше первой страницы."),
                                  std::string("верхняя | 12 | листья между страниц")})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  EXPECT_NE(book.Text.find("одиннадцать книг[1]."), std::string::npos);
  EXPECT_NE(book.Text.find("\nПримечания\n\n"), std::string::npos);
}

// Remembered lines and bookmarks of every reader's books depend on the made
// text staying as it is. A change here changes the shape: raise
// kShapeVersion, carry old positions over, and then update these texts.
TEST_P(SampleBook, MakesTheTextOfShapeVersionOne) {
  const std::string path = std::string(KP_SOURCE_DIR) + "/books/" + GetParam().Name;
  std::ifstream in(std::string(KP_SOURCE_DIR) + "/tests/formats/made/" + GetParam().Name + ".txt",
                   std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as the declaration
  // of a function.
  const std::string made((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened reads as empty; stopping here tells that apart from a changed
  // text.
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(formats::kShapeVersion, 1);
  EXPECT_EQ(formats::ReadBook(GetParam().Format, path).Text, made);
}

INSTANTIATE_TEST_SUITE_P(Books, SampleBook,
                         testing::Values(TSample{"REKA.FB2", formats::TFormat::Fb2},
                                         TSample{"REKA.EPUB", formats::TFormat::Epub}),
                         [](const testing::TestParamInfo<TSample>& param) {
                           // The names are made from the format because gtest allows no dot in
                           // them, as REKA.FB2 would bring. They must also be unique, so a second
                           // sample of one format would need another scheme.
                           return std::string(param.param.Format == formats::TFormat::Fb2 ? "Fb2" : "Epub");
                         });

}  // namespace
