// EPUB packages made in the tests: the text of their documents, their
// headings from the navigation document or the NCX, and the books that
// cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/book_errors.h"
#include "formats/book_samples.h"
#include "formats/read_book.h"
#include "support/param_name.h"

namespace {

using formats::TFormat;
using samples::TDocument;

// Checks the EPUB reader from archive bytes to finished text, headings and errors. Each test
// describes a package with the helpers of the samples namespace, mostly changing one thing in a
// good book, then compares the exact result. Two parameterized suites cover the shapes of XHTML
// elements and the books that are refused, and single tests cover metadata, spine order, the
// sources of headings, encryption and damage in the middle of a book. Heading lines count from
// zero in the made text, blank lines included.
formats::TMadeBook MakeEpub(const std::vector<samples::TEntry>& entries) {
  return formats::MakeBook(TFormat::Epub, samples::Zip(entries));
}

struct TXhtmlCase {
  const char* Name;
  std::string Body;
  std::string Text;
  // GoogleTest finds this friend by the argument's type and prints the short name instead of the
  // bytes of the whole case.
  friend void PrintTo(const TXhtmlCase& c, std::ostream* os) { *os << c.Name; }
};

class EpubText : public testing::TestWithParam<TXhtmlCase> {};

// The head holds a title, a style and a script in every case, so the exact comparison also shows
// that none of them gets into the text.
TEST_P(EpubText, MakesTheLinesOfItsShape) {
  const formats::TMadeBook book =
      MakeEpub(samples::Epub({{"a.xhtml", samples::Xhtml(GetParam().Body,
                                                         "<title>Заглавие</title><style>p { x: y }</style>"
                                                         "<script>var x = 1;</script>")}}));
  EXPECT_EQ(book.Text, GetParam().Text);
  EXPECT_TRUE(book.Error.empty()) << book.Error;
}

// Blank lines set blocks apart but never open or close the text: a heading, a paragraph, a heading
// and a paragraph give "Глава", "", "Текст.", "", "Часть вторая", "", "Ещё.". Plain paragraphs
// follow each other without one, while a paragraph with a line break inside counts as a block and
// gets one on both sides. A note leaves its place in the document, where only "[1]" stays, and
// comes after the last paragraph under its own heading.
INSTANTIATE_TEST_SUITE_P(
    Elements, EpubText,
    testing::Values(
        TXhtmlCase{"ParagraphsAndDivs", "<p>Один\n  абзац.</p><div>Второй.</div><div><p>Третий.</p></div>",
                   "Один абзац.\nВторой.\nТретий.\n"},
        TXhtmlCase{"HeadingsBetweenBlankLines",
                   "<h1>Глава</h1><p>Текст.</p><h2>Часть <em>вторая</em></h2><p>Ещё.</p>",
                   "Глава\n\nТекст.\n\nЧасть вторая\n\nЕщё.\n"},
        TXhtmlCase{"LineBreaksAndRules", "<p>Строка<br/>другая</p><hr/><p>После черты.</p>",
                   "Строка\nдругая\n\nПосле черты.\n"},
        TXhtmlCase{"AParagraphOfLinesIsABlock", "<p>До.</p><p>Строка,<br/>ещё строка.</p><p>После.</p>",
                   "До.\n\nСтрока,\nещё строка.\n\nПосле.\n"},
        TXhtmlCase{"ListsItemByItem",
                   "<ul><li>яблоко</li><li>груша</li></ul><ol><li>раз</li><li>два</li></ol>",
                   "- яблоко\n- груша\n\n1. раз\n2. два\n"},
        TXhtmlCase{"QuotesIndented", "<p>До.</p><blockquote><p>Цитата.</p></blockquote><p>После.</p>",
                   "До.\n\n    Цитата.\n\nПосле.\n"},
        TXhtmlCase{"PreformattedKeepsItsLines", "<pre>a  b\n\n  c</pre>", "a  b\n\n  c\n"},
        TXhtmlCase{
            "TableRowByRow",
            "<table><tr><th>Имя</th><th>Год</th></tr><tr><td><p>Пётр</p></td><td>1672</td></tr></table>",
            "Имя | Год\nПётр | 1672\n"},
        TXhtmlCase{"ImagesByTheirText",
                   "<p><img src=\"a.png\" alt=\"Карта\"/></p><p><img src=\"b.png\"/></p>",
                   "[рисунок: Карта]\n[рисунок]\n"},
        TXhtmlCase{"RubyBaseTextOnly", "<p><ruby>漢<rp>(</rp><rt>kan</rt><rp>)</rp></ruby>字</p>", "漢字\n"},
        TXhtmlCase{"XhtmlEntities", "<p>А&nbsp;&mdash; Б&hellip; &laquo;В&raquo; &amp; &#1105;</p>",
                   "А\u00a0— Б… «В» & ё\n"},
        TXhtmlCase{"NotesAfterTheText",
                   "<p>Слово<a epub:type=\"noteref\" href=\"#n1\">1</a>.</p>"
                   "<aside epub:type=\"footnote\" id=\"n1\"><p>1. Сноска.</p></aside><p>Дальше.</p>",
                   "Слово[1].\nДальше.\n\nПримечания\n\n1. Сноска.\n"}),
    test_names::PrintedName());

// The sample package has two creators, and the description takes the first. The full reading and
// the reading of the information alone must agree on it.
TEST(EpubBook, AuthorAndTitleFromTheMetadata) {
  const std::string bytes = samples::Zip(samples::Epub({{"a.xhtml", samples::Xhtml("<p>Текст.</p>")}}));
  for (const formats::TBookInfo& info :
       {formats::MakeBook(TFormat::Epub, bytes).Info, formats::BookInfoOf(TFormat::Epub, bytes)}) {
    EXPECT_EQ(formats::DescriptionOf(info), "Антон Чехов. Повести");
  }
}

// The manifest lists b, a, c but the spine a, c, b, so the result shows which order counts. The
// paths start from pkg/, where the package lies, with "%20" read as a space and "./text/../text/"
// reduced to "text/". The style sheet in the spine adds no text, and one blank line parts the two
// documents.
TEST(EpubBook, DocumentsInSpineOrderWithPathsResolved) {
  std::vector<samples::TEntry> entries = {
      {"mimetype", "application/epub+zip", true},
      {"META-INF/container.xml", samples::Container("pkg/book.opf")},
      {"pkg/book.opf",
       "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata/><manifest>"
       "<item id=\"b\" href=\"text/second%20part.xhtml\" media-type=\"application/xhtml+xml\"/>"
       "<item id=\"a\" href=\"./text/../text/first.xhtml\" media-type=\"application/xhtml+xml\"/>"
       "<item id=\"c\" href=\"style.css\" media-type=\"text/css\"/>"
       "</manifest><spine><itemref idref=\"a\"/><itemref idref=\"c\"/><itemref "
       "idref=\"b\"/></spine></package>"},
      {"pkg/text/first.xhtml", samples::Xhtml("<p>Первая.</p>")},
      {"pkg/text/second part.xhtml", samples::Xhtml("<p>Вторая.</p>")},
      {"pkg/style.css", "p { }"}};
  EXPECT_EQ(MakeEpub(entries).Text, "Первая.\n\nВторая.\n");
}

// The navigation titles differ from the headings in the documents, so the test can tell where each
// value comes from: the text and level from the list, the line from the place the link points to.
TEST(EpubBook, Epub3HeadingsFromTheNavigationDocument) {
  const std::string nav = samples::Xhtml(
      "<nav epub:type=\"landmarks\"><ol><li><a href=\"one.xhtml\">Обложка</a></li></ol></nav>"
      "<nav epub:type=\"toc\"><h1>Оглавление</h1><ol>"
      "<li><a href=\"one.xhtml\">Часть первая</a><ol><li><a href=\"one.xhtml#c2\">Глава 2</a></li></ol></li>"
      "<li><a href=\"two.xhtml\">Часть <b>вторая</b></a></li></ol></nav>");
  // The extra item only declares the navigation document in the manifest. Its entry has to be
  // added separately below, because Epub writes entries for the spine documents alone.
  std::vector<samples::TEntry> entries = samples::Epub(
      {{"one.xhtml", samples::Xhtml("<h1>Часть 1</h1><p>Текст.</p><h2 id=\"c2\">Глава два</h2><p>Ещё.</p>")},
       {"two.xhtml", samples::Xhtml("<h1>Часть 2</h1><p>Конец.</p>")}},
      "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>");
  entries.push_back({"OEBPS/nav.xhtml", nav});
  const formats::TMadeBook book = MakeEpub(entries);
  ASSERT_TRUE(book.Readable()) << book.Error;
  const auto lines = samples::Lines(book.Text);
  // Three, not four: the link in the landmarks list is no heading. The assertion also stops the
  // test before the loop could index past the end.
  ASSERT_EQ(book.Headings.size(), 3U);
  const std::vector<std::tuple<std::string, int, std::string>> expected = {
      {"Часть первая", 0, "Часть 1"}, {"Глава 2", 1, "Глава два"}, {"Часть вторая", 0, "Часть 2"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(book.Headings[i].Text, std::get<0>(expected[i]));
    EXPECT_EQ(book.Headings[i].Level, std::get<1>(expected[i]));
    // The use of at() turns a line outside the text into an exception, not an undefined read. The
    // second link ends in "#c2" and must lead to the heading inside the document, not to its first
    // line.
    EXPECT_EQ(lines.at(static_cast<std::size_t>(book.Headings[i].Line)), std::get<2>(expected[i]));
  }
}

// Nesting of the navPoint elements gives the level: "Её глава" lies inside "Первая" and gets 1.
TEST(EpubBook, Epub2HeadingsFromTheNcx) {
  const std::string ncx =
      "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
      "<head/><docTitle><text>Повести</text></docTitle><navMap>"
      "<navPoint id=\"p1\" playOrder=\"1\"><navLabel><text>Первая</text></navLabel><content "
      "src=\"one.xhtml\"/>"
      "<navPoint id=\"p2\" playOrder=\"2\"><navLabel><text>Её глава</text></navLabel>"
      "<content src=\"one.xhtml#g\"/></navPoint></navPoint>"
      "<navPoint id=\"p3\" playOrder=\"3\"><navLabel><text>Вторая</text></navLabel><content "
      "src=\"two.xhtml\"/>"
      "</navPoint></navMap></ncx>";
  // The toc attribute of the spine names the manifest id of the NCX, so the two strings must stay
  // equal.
  std::vector<samples::TEntry> entries = samples::Epub(
      {{"one.xhtml", samples::Xhtml("<p>Начало.</p><p id=\"g\">Глава.</p>")},
       {"two.xhtml", samples::Xhtml("<p>Другая.</p>")}},
      "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>", " toc=\"ncx\"");
  entries.push_back({"OEBPS/toc.ncx", ncx});
  const formats::TMadeBook book = MakeEpub(entries);
  // The line numbers below count in this text: 0 "Начало.", 1 "Глава.", 2 the blank line between
  // documents, 3 "Другая.". A different layout would make them meaningless, so the test stops here
  // first.
  ASSERT_EQ(book.Text, "Начало.\nГлава.\n\nДругая.\n");
  ASSERT_EQ(book.Headings.size(), 3U);
  EXPECT_EQ(book.Headings[0].Line, 0);
  EXPECT_EQ(book.Headings[1].Line, 1);
  EXPECT_EQ(book.Headings[1].Level, 1);
  EXPECT_EQ(book.Headings[1].Text, "Её глава");
  EXPECT_EQ(book.Headings[2].Line, 3);
}

// With neither a navigation document nor an NCX, h2 as the highest heading used gets level 0 and
// h3 level 1.
TEST(EpubBook, WithoutContentsTheDocumentsHeadingsServe) {
  const formats::TMadeBook book = MakeEpub(samples::Epub(
      {{"a.xhtml", samples::Xhtml("<h2>Первая</h2><p>Т.</p><h3>Её часть</h3><p>Т.</p><h2>Вторая</h2>")}}));
  ASSERT_EQ(book.Headings.size(), 3U);
  EXPECT_EQ(book.Headings[0].Level, 0);
  EXPECT_EQ(book.Headings[1].Level, 1);
  EXPECT_EQ(book.Headings[2].Text, "Вторая");
  EXPECT_EQ(book.Headings[2].Line, 8);
}

struct TRefusalCase {
  const char* Name;
  std::vector<samples::TEntry> Entries;
  // A view owns no text, so it must point at something that outlives the case, such as a constant.
  std::string_view Error;
  friend void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }
};

// Takes its list by value, so the shared book below stays whole for the other cases. The name must
// match exactly, and a name not found changes nothing.
std::vector<samples::TEntry> Without(std::vector<samples::TEntry> entries, const std::string& name) {
  std::erase_if(entries, [&](const samples::TEntry& e) { return e.Name == name; });
  return entries;
}

// Appends and doesn't replace. To change an entry, take the old one out with Without first, as Zip
// keeps the first of two equal names.
std::vector<samples::TEntry> With(std::vector<samples::TEntry> entries, samples::TEntry entry) {
  entries.push_back(std::move(entry));
  return entries;
}

const std::vector<samples::TEntry> kOneDocument =
    samples::Epub({{"a.xhtml", samples::Xhtml("<p>Текст.</p>")}});

// The URI is a path from the root of the archive, like the entry names, and not from META-INF/.
std::string Encryption(const std::string& algorithm, const std::string& uri) {
  return "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
         "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
         "<enc:EncryptionMethod Algorithm=\"" +
         algorithm + "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
         "\"/></enc:CipherData></enc:EncryptedData></encryption>";
}

class EpubRefusal : public testing::TestWithParam<TRefusalCase> {};

// The headings are checked too, so a refused book can't leave a table of contents without text.
TEST_P(EpubRefusal, SaysWhyAndGivesNoText) {
  const formats::TMadeBook book = MakeEpub(GetParam().Entries);
  EXPECT_FALSE(book.Readable());
  EXPECT_TRUE(book.Headings.empty());
  EXPECT_EQ(book.Error, GetParam().Error);
}

// A container that names no package and one that names an absent package give the same error. The
// absent document is a refusal here because it is the only one; after readable text the same fault
// ends the book instead. A division holding only a space counts as no text.
INSTANTIATE_TEST_SUITE_P(
    Books, EpubRefusal,
    testing::Values(
        TRefusalCase{"NoContainer", Without(kOneDocument, "META-INF/container.xml"), formats::kNoContainer},
        TRefusalCase{"NoPackage", Without(kOneDocument, "OEBPS/content.opf"), formats::kNoPackage},
        TRefusalCase{"ContainerNamesNoPackage",
                     With(Without(kOneDocument, "META-INF/container.xml"),
                          {"META-INF/container.xml", "<container><rootfiles/></container>"}),
                     formats::kNoPackage},
        TRefusalCase{"OnlyDocumentMissing", Without(kOneDocument, "OEBPS/a.xhtml"), formats::kMissingItem},
        TRefusalCase{
            "ContentEncrypted",
            With(kOneDocument, {"META-INF/encryption.xml",
                                Encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc", "OEBPS/a.xhtml")}),
            formats::kDrm},
        TRefusalCase{"NoTextAtAll", samples::Epub({{"a.xhtml", samples::Xhtml("<div> </div>")}}),
                     formats::kNoText}),
    test_names::PrintedName());

// An encryption list alone must not refuse a book. What differs from the encrypted case above is
// the algorithm and the target, here a font that the text doesn't need.
TEST(EpubBook, ObfuscatedFontsAreNoDrm) {
  const formats::TMadeBook book = MakeEpub(
      With(With(kOneDocument, {"OEBPS/font.otf", "font"}),
           {"META-INF/encryption.xml", Encryption("http://www.idpf.org/2008/embedding", "OEBPS/font.otf")}));
  EXPECT_EQ(book.Text, "Текст.\n");
}

TEST(EpubBook, AMissingOrBrokenDocumentEndsTheTextWithTheFaultLine) {
  const std::string fault = std::string(formats::kDamagedLine);
  // The document is first given to Epub, so that the manifest and the spine name it, and only then
  // is its entry removed. Leaving it out from the start would make a good book of two documents.
  std::vector<samples::TEntry> missing = samples::Epub({{"a.xhtml", samples::Xhtml("<p>Первая.</p>")},
                                                        {"b.xhtml", ""},
                                                        {"c.xhtml", samples::Xhtml("<p>Третья.</p>")}});
  missing = Without(missing, "OEBPS/b.xhtml");
  formats::TMadeBook book = MakeEpub(missing);
  // The text stops at the fault: the third document is whole, yet it isn't shown.
  EXPECT_EQ(book.Text, "Первая.\n\n" + fault + "\n");
  EXPECT_TRUE(book.Damaged);
  EXPECT_EQ(book.Error, formats::kMissingItem);

  // The closing tag </b> has no opening one. What stands before it is kept, even the unfinished
  // paragraph "обрыв", and a blank line and the fault line follow.
  book = MakeEpub(samples::Epub({{"a.xhtml", samples::Xhtml("<p>Первая.</p>")},
                                 {"b.xhtml", "<html><body><p>Вторая</p><p>обрыв</b></body></html>"},
                                 {"c.xhtml", samples::Xhtml("<p>Третья.</p>")}}));
  EXPECT_EQ(book.Text, "Первая.\n\nВторая\nобрыв\n\n" + fault + "\n");
  EXPECT_TRUE(book.Damaged);
  EXPECT_FALSE(book.Error.empty());
}

TEST(EpubBook, ReadFromAFileAsFromMemory) {
  TScratchDir dir;
  dir.Write("book.epub", samples::Zip(kOneDocument));
  const formats::TMadeBook book = formats::ReadBook(TFormat::Epub, dir.Of("book.epub"));
  EXPECT_EQ(book.Text, "Текст.\n");
  EXPECT_EQ(formats::DescriptionOf(formats::ReadBookInfo(TFormat::Epub, dir.Of("book.epub"))),
            "Антон Чехов. Повести");
  // Nothing was written under this name, so the failure comes back as a number in IoError.
  EXPECT_EQ(formats::ReadBook(TFormat::Epub, dir.Of("none.epub")).IoError, 2);
}

}  // namespace
