// Structured books (FB2, FB2.ZIP, EPUB) in the book window: the text made
// from them read as a wrapped UTF-8 text, the format on the bottom frame,
// Ctrl-E left alone, search and bookmarks on the made lines, the shape
// version kept for the book, and books that yield nothing or stop at a fault.
#include "viewer/structured_book.h"

#include <gtest/gtest.h>

#include <string>

#include "book_fixture.h"
#include "library/book_extras.h"
#include "support/ebook_files.h"
#include "viewer/book_choices.h"

namespace {

using ebook_files::Epub;
using ebook_files::Fb2;
using ebook_files::StoredZip;

class StructuredBookTest : public BookTest {
 protected:
  void SetUp() override { BookExtras.Clear(); }
  void TearDown() override {
    BookTest::TearDown();
    BookExtras.Clear();
  }
  // Every row of the view, joined by newlines.
  std::string Page() const {
    std::string s;
    for (int r = 0; r < kRows; ++r) s += ViewRow(r) + "\n";
    return s;
  }
  // The first book line (from 0) that shows `utf8`, or -1.
  std::int32_t LineOf(TBookWindow* w, std::string_view utf8) const {
    for (std::int32_t n = 0; n < w->View->TotalLines(); ++n) {
      TShownLine shown;
      w->View->ShapeBookLine(n, w->View->Pager.LineAt(n), shown);
      if (cp866::ToUtf8(shown.Text).find(utf8) != std::string::npos) return n;
    }
    return -1;
  }
  std::string FrameRow() const { return Cells(0, kFrameRow, 80); }
};

const std::string kLongParagraph =
    "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива по-своему, "
    "и это знает всякий, кто читал хоть одну книгу до конца.";

// A first chapter of a long paragraph, `more` short ones and one with a
// note reference, and the note.
std::string WarAndPeace(int more = 0) {
  std::string filler;
  for (int i = 0; i < more; ++i) filler += "<p>Абзац " + std::to_string(i) + ".</p>";
  return Fb2("Лев", "Толстой", "Война и мир",
             "<section><title><p>Часть первая</p></title><p>" + kLongParagraph + "</p>" + filler +
                 "<p>Второй абзац со сноской<a l:href=\"#n1\" type=\"note\">1</a>.</p></section>",
             "<section id=\"n1\"><title><p>1</p></title><p>Примечание о лошадях.</p></section>");
}

TEST_F(StructuredBookTest, EachFormatReadsAsAWrappedTextWithItsNameOnTheFrame) {
  struct {
    const char* name;
    std::string file;
    const char* mark;
  } cases[] = {
      {"WAR.FB2", WarAndPeace(), " FB2 \u25c4\u2518 "},
      {"war.fb2.zip", StoredZip({{"war.fb2", WarAndPeace()}}), " FB2 \u25c4\u2518 "},
      {"war.epub", Epub("Лев Толстой", "Война и мир", {"<h1>Часть первая</h1><p>" + kLongParagraph + "</p>"}),
       " EPUB \u25c4\u2518 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBookWindow* w = Open(c.name, c.file);
    ASSERT_NE(w, nullptr);
    app.Flush();
    EXPECT_NE(w->View->Format(), formats::TFormat::None);
    EXPECT_TRUE(w->View->Wrapped()) << "a paragraph is one line, made to wrap";
    EXPECT_EQ(w->View->Encoding(), enc::TEncoding::Utf8);
    const std::string page = Page();
    EXPECT_NE(page.find("Часть первая"), std::string::npos) << page;
    EXPECT_NE(page.find("Все счастливые семьи похожи"), std::string::npos) << page;
    EXPECT_EQ(page.find('<'), std::string::npos) << "no markup is shown\n" << page;
    EXPECT_NE(FrameRow().find(c.mark), std::string::npos) << FrameRow();
    // The made text's encoding is the program's own: Ctrl-E changes nothing.
    Key(w, kbCtrlE);
    app.Flush();
    EXPECT_EQ(w->View->Encoding(), enc::TEncoding::Utf8);
    EXPECT_NE(FrameRow().find(c.mark), std::string::npos) << FrameRow();
    EXPECT_EQ(BookExtras.Get(dir.Dir(), c.name, kEncodingKey), std::nullopt);
    EXPECT_EQ(BookExtras.Get(dir.Dir(), c.name, kShapeKey), std::to_string(formats::kShapeVersion));
    // Ctrl-W still switches wrapping, as in any book.
    Key(w, kbCtrlW);
    EXPECT_FALSE(w->View->Wrapped());
    app.DeskTop->Destroy(w);
  }
}

TEST_F(StructuredBookTest, SearchAndBookmarksWorkOnTheMadeLines) {
  TBookWindow* w = Open("WAR.FB2", WarAndPeace(60));
  ASSERT_NE(w, nullptr);
  const std::int32_t note = LineOf(w, "Примечание о лошадях");
  ASSERT_GT(note, 0);
  EXPECT_NE(LineOf(w, "Примечания"), -1) << "the notes come under their heading";
  EXPECT_NE(LineOf(w, "Второй абзац со сноской[1]."), -1) << "a note reference reads [1]";
  EXPECT_LT(LineOf(w, "Примечания"), note);
  // Typed in CP866, folded as in any UTF-8 book.
  ASSERT_TRUE(w->View->Search("ЛОШАДЯХ"_866, false, false));
  app.Flush();
  EXPECT_GT(w->View->TopLine(), 0);
  EXPECT_NE(Page().find("Примечание о лошадях"), std::string::npos) << Page();
  // A bookmark on the note's line marks the row that shows it.
  w->View->BookmarkList->Insert(std::make_unique<TBookmark>(note, "Сноска"_866));
  w->View->Redraw();
  app.Flush();
  int row = -1;
  for (int r = 0; r < kRows; ++r)
    if (ViewRow(r).find("Примечание о лошадях") != std::string::npos) row = r;
  ASSERT_NE(row, -1) << Page();
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(AttrAt(kViewX, kViewY + r) == WindowAttr(8), r == row) << r;
}

TEST_F(StructuredBookTest, ADamagedBookShowsWhatWasReadThenTheFaultLine) {
  std::string book = WarAndPeace();
  book.resize(book.find("Второй абзац") + 8);  // cut inside the second paragraph
  TBookWindow* w = Open("CUT.FB2", book);
  ASSERT_NE(w, nullptr);
  app.Flush();
  const std::string page = Page();
  EXPECT_NE(page.find("Все счастливые семьи похожи"), std::string::npos) << page;
  EXPECT_NE(LineOf(w, "[книга повреждена: текст дальше не прочитан]"), -1) << page;
  EXPECT_EQ(LineOf(w, "[книга повреждена: текст дальше не прочитан]"), w->View->TotalLines() - 1)
      << "the fault line ends the text";
}

// Runs f, keeping the screen of the first message box it shows and
// answering it with Enter.
template <class F>
std::string WithMessage(TMemoryTerminal& term, TApplication& app, F f) {
  std::string shown;
  bool answered = false;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (answered) return;
    answered = true;
    for (int y = 0; y < app.Screen.Height(); ++y) shown += app.Screen.RowUtf8(y) + "\n";
    t.PushKey(kbEnter);
  });
  f();
  term.OnEmpty(nullptr);
  return shown;
}

TEST_F(StructuredBookTest, ABookThatYieldsNoTextIsRefusedWithAMessageAndNotRemembered) {
  struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"EMPTY.FB2", ""},
      {"NOTXML.FB2", "\x01\x02 not a book"},
      {"NOBODY.FB2", Fb2("Лев", "Толстой", "Война и мир", "")},
      {"broken.fb2.zip", "PK\x03\x04 broken archive"},
      {"nothing.epub", StoredZip({{"mimetype", "application/epub+zip"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write(c.name, c.file);
    TBookWindow* w = nullptr;
    const std::string screen = WithMessage(term, app, [&] { w = OpenExisting(c.name); });
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(screen.find("Ошибка"), std::string::npos) << screen;
    EXPECT_EQ(app.DeskTop->Children.size(), 1U) << "only the background";
  }
  EXPECT_TRUE(RecentBooks.Empty());
}

TEST_F(StructuredBookTest, AMissingStructuredBookSaysSoAsAnyBook) {
  const std::string screen = WithMessage(term, app, [&] { EXPECT_EQ(OpenExisting("GONE.FB2"), nullptr); });
  EXPECT_NE(screen.find("Не могу найти файл GONE.FB2"), std::string::npos) << screen;
}

}  // namespace
