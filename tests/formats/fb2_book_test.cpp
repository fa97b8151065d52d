// FB2 documents made in the tests, and the lines the reader makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/read_book.h"
#include "support/param_name.h"

namespace {

using formats::TFormat;

// Wraps the bodies of a case in a whole document, so that a case writes only the markup it is
// about. The genre, the language and the binary's AAAA come along with them, and because the cases
// compare the whole text, any of these turning up as a line makes them fail. titleInfo replaces
// the default title and goes between genre and lang. Empty bodies are allowed, as the nickname
// check below uses them.
std::string Fb2(const std::string& bodies, const std::string& titleInfo = "<book-title>Книга</book-title>") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
         "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
         "<description><title-info><genre>prose</genre>" +
         titleInfo + "<lang>ru</lang></title-info></description>\n" + bodies +
         "\n<binary id=\"pic.jpg\" content-type=\"image/jpeg\">AAAA</binary></FictionBook>\n";
}

struct TTextCase {
  const char* Name;
  std::string Bodies;
  std::string Text;
  // gtest finds this through argument-dependent lookup and prints the case name in failure
  // messages; without it the object would be printed as raw bytes.
  friend void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.Name; }
};

class Fb2Text : public testing::TestWithParam<TTextCase> {};

// The text is compared whole, so one blank line too many or a missing last newline fails. Damaged
// and Error are checked apart from it, since the right lines alone would not show that the reader
// reported no fault.
TEST_P(Fb2Text, MakesTheLinesOfItsShape) {
  const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, Fb2(GetParam().Bodies));
  EXPECT_EQ(book.Text, GetParam().Text);
  EXPECT_FALSE(book.Damaged);
  EXPECT_TRUE(book.Error.empty());
}

// The expected texts fix the rules of the shape. Blocks such as titles, cites and poems are set
// off by one blank line, and two empty-line elements in a row still give one. Verse, epigraph and
// cite are indented by four spaces. A note link gets brackets once, so both "1" and "[2]" come out
// bracketed, while a link without type="note" keeps its bare text. A note's title goes in front of
// its first paragraph alone. Ordinary blanks collapse, but U+00A0 stays. mdash and nbsp are not
// among XML's five predefined entities, so the reader must know them itself.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Fb2Text,
    testing::Values(
        TTextCase{
            "ParagraphsOneALineBlanksCollapsed",
            "<body><section><p>  Первый\n  абзац, <emphasis>с</emphasis> <strong>выделением</strong>.</p>"
            "<p>Второй\tабзац.</p></section></body>",
            "Первый абзац, с выделением.\nВторой абзац.\n"},
        TTextCase{"TitlesStandBetweenBlankLines",
                  "<body><title><p>Автор</p><p>Книга</p></title>"
                  "<section><title><p>Глава 1</p></title><p>Текст.</p></section>"
                  "<section><title><p>Глава 2</p></title><p>Ещё.</p></section></body>",
                  "Автор\nКнига\n\nГлава 1\n\nТекст.\n\nГлава 2\n\nЕщё.\n"},
        TTextCase{"EmptyLineAndSubtitle",
                  "<body><section><p>Раз.</p><empty-line/><p>Два.</p><subtitle>* * *</subtitle>"
                  "<p>Три.</p><empty-line/><empty-line/><p>Четыре.</p></section></body>",
                  "Раз.\n\nДва.\n\n* * *\n\nТри.\n\nЧетыре.\n"},
        TTextCase{"PoemAndEpigraphIndented",
                  "<body><section><epigraph><p>Эпиграф.</p><text-author>Кто-то</text-author></epigraph>"
                  "<poem><title><p>Стихи</p></title><stanza><v>Строка один,</v><v>строка два.</v></stanza>"
                  "<stanza><v>Вторая строфа.</v></stanza><text-author>Поэт</text-author></poem>"
                  "<p>Проза.</p></section></body>",
                  "    Эпиграф.\n    Кто-то\n\n    Стихи\n\n    Строка один,\n    строка два.\n\n"
                  "    Вторая строфа.\n\n    Поэт\n\nПроза.\n"},
        TTextCase{"CiteIndented",
                  "<body><section><p>До.</p><cite><p>Цитата.</p></cite><p>После.</p></section></body>",
                  "До.\n\n    Цитата.\n\nПосле.\n"},
        TTextCase{"TableRowByRow",
                  "<body><section><table><tr><th>Имя</th><th>Год</th></tr>"
                  "<tr><td>Пётр</td><td>1672</td></tr></table></section></body>",
                  "Имя | Год\nПётр | 1672\n"},
        TTextCase{"ImagesWithAndWithoutTheirText",
                  "<body><section><image l:href=\"#pic.jpg\"/><p>Вот <image l:href=\"#pic.jpg\" "
                  "alt=\"карта\"/> здесь.</p><image l:href=\"#pic.jpg\" title=\"Портрет\"/></section></body>",
                  "[рисунок]\n\nВот [рисунок: карта] здесь.\n\n[рисунок: Портрет]\n"},
        TTextCase{"NotesAfterTheTextUnderTheirHeading",
                  "<body><section><p>Слово<a l:href=\"#n1\" type=\"note\">1</a> и другое<a l:href=\"#n2\" "
                  "type=\"note\">[2]</a>, <a l:href=\"#x\">ссылка</a>.</p></section></body>"
                  "<body name=\"notes\"><title><p>Примечания</p></title>"
                  "<section id=\"n1\"><title><p>1</p></title><p>Первое.</p><p>Его второй абзац.</p></section>"
                  "<section id=\"n2\"><title><p>2</p></title><p>Второе.</p></section></body>",
                  "Слово[1] и другое[2], ссылка.\n\nПримечания\n\n[1] Первое.\nЕго второй абзац.\n\n"
                  "[2] Второе.\n"},
        TTextCase{"DescriptionAndBinariesAreNotText", "<body><section><p>Только это.</p></section></body>",
                  "Только это.\n"},
        TTextCase{"EntitiesAndCharacterReferences",
                  "<body><section><p>А&#160;&mdash;&nbsp;Б &amp; &lt;В&gt; &#x451;</p></section></body>",
                  "А\u00a0—\u00a0Б & <В> ё\n"}),
    test_names::PrintedName());

TEST(Fb2Book, AuthorAndTitleFromTitleInfo) {
  // Two authors are given and the first alone is expected. The title holds a double space and a
  // newline, which must collapse as they do in paragraphs.
  const std::string bytes =
      Fb2("<body><section><p>Текст.</p></section></body>",
          "<author><first-name>Лев</first-name><middle-name>Николаевич</middle-name>"
          "<last-name>Толстой</last-name></author><author><first-name>Другой</first-name></author>"
          "<book-title>Война  и\n мир</book-title>");
  // The info is taken both from a fully made book and from the call that reads just the info, so
  // the two ways cannot drift apart.
  for (const formats::TBookInfo& info :
       {formats::MakeBook(TFormat::Fb2, bytes).Info, formats::BookInfoOf(TFormat::Fb2, bytes)}) {
    EXPECT_EQ(info.Author, "Лев Николаевич Толстой");
    EXPECT_EQ(info.Title, "Война и мир");
    EXPECT_EQ(formats::DescriptionOf(info), "Лев Николаевич Толстой. Война и мир");
  }
  // With no first, middle or last name the nickname serves as the author. There is no title
  // either, so the description must come out without the ". " that joins the two parts.
  const formats::TBookInfo nick =
      formats::BookInfoOf(TFormat::Fb2, Fb2("", "<author><nickname>Аноним</nickname></author>"));
  EXPECT_EQ(formats::DescriptionOf(nick), "Аноним");
}

TEST(Fb2Book, HeadingsNestAsTheirSections) {
  const formats::TMadeBook book = formats::MakeBook(
      TFormat::Fb2,
      Fb2("<body><title><p>Книга</p></title>"
          "<section><title><p>Часть первая</p><p>Начало</p></title>"
          "<section><title><p>Глава 1.</p><p>Утро</p></title><p>Текст.</p></section></section>"
          "</body><body name=\"notes\"><section><title><p>1</p></title><p>Н.</p></section></body>"));
  // An assertion rather than an expectation, because the loop at the end indexes Headings by the
  // size of expected.
  ASSERT_EQ(book.Headings.size(), 4U);
  // The book title and the sections directly in the body share level 0, and a section within a
  // section gets 1. Title paragraphs are joined by ". ", but a full stop already there is not
  // doubled: "Глава 1." and "Утро" give "Глава 1. Утро". The notes body has no title of its own
  // and still gets the heading "Примечания", while its note title "1" makes none.
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "Книга"}, {0, "Часть первая. Начало"}, {1, "Глава 1. Утро"}, {0, "Примечания"}};
  std::vector<std::string> lines;
  // Keeps blank lines as empty strings, so that an index into lines counts as Line does, from 0.
  // It relies on the text ending in a newline: after the last line, end + 1 equals the size and
  // the loop stops.
  for (std::size_t start = 0; start < book.Text.size();) {
    const std::size_t end = book.Text.find('\n', start);
    lines.push_back(book.Text.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(book.Headings[i].Level, expected[i].first) << i;
    EXPECT_EQ(book.Headings[i].Text, expected[i].second) << i;
    // The cast turns a negative Line into a huge number, so this one check covers both ends before
    // lines is indexed.
    ASSERT_LT(static_cast<std::size_t>(book.Headings[i].Line), lines.size());
    // A title of two paragraphs takes two lines of text but is one heading, and Line points at the
    // first of them. That line is therefore a prefix: "Часть первая" begins "Часть первая.
    // Начало".
    EXPECT_TRUE(expected[i].second.starts_with(lines[static_cast<std::size_t>(book.Headings[i].Line)])) << i;
  }
}

}  // namespace
