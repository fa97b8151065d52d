// An e-book read through the whole program: listed under its author and
// title, opened from the book list, searched in its notes, bookmarked, and
// found again at the same line with its bookmark after a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app_fixture.h"
#include "library/book_extras.h"
#include "support/ebook_files.h"

namespace {

using EbookReadingTest = AppTest;

// A novel of many paragraphs and many notes, so that the first note lies
// well before the last page.
std::string Novel() {
  std::string body;
  for (int chapter = 1; chapter <= 3; ++chapter) {
    body += "<section><title><p>Глава " + std::to_string(chapter) + "</p></title>";
    for (int p = 0; p < 20; ++p) body += "<p>Абзац " + std::to_string(p) + " главы о войне и мире.</p>";
    body += "</section>";
  }
  body += "<section><p>Конец со сноской<a l:href=\"#n1\" type=\"note\">1</a>.</p></section>";
  std::string notes = "<section id=\"n1\"><title><p>1</p></title><p>Примечание о лошадях.</p></section>";
  for (int n = 2; n <= 40; ++n)
    notes += "<section id=\"n" + std::to_string(n) + "\"><title><p>" + std::to_string(n) +
             "</p></title><p>Ещё одно примечание.</p></section>";
  return ebook_files::Fb2("Лев", "Толстой", "Война и мир", body, notes);
}

TEST_F(EbookReadingTest, ListedSearchedBookmarkedAndRememberedAcrossARestart) {
  BookExtras.Clear();
  dir.Write("lib/tolstoy_voyna_i_mir_1.fb2", Novel());
  Script({{{kbF3}},
          {{kbEnter}},             // the only book of the list
          {{kbF7}},                // search
          {{kbEnter}, "лошадях"},  // a word of the notes
          {{kbIns}},               // a bookmark here
          {{kbEnter}, "сноска"},
          {{kbAltX}}});
  Start();
  ASSERT_EQ(FileList.Count(), 1);
  EXPECT_EQ(FileList.At(0)->Description, "Лев Толстой. Война и мир"_866);
  RunAndQuit();
  ASSERT_EQ(RecentBooks.Count(), 1);
  const TBookRecord* rec = RecentBooks.At(0);
  EXPECT_EQ(rec->Description, "Лев Толстой. Война и мир"_866);
  const std::int32_t found = rec->TopLine;
  EXPECT_GT(found, 60) << "the notes come after the main text";
  ASSERT_EQ(rec->Bookmarks->Count(), 1);
  EXPECT_EQ(rec->Bookmarks->At(0)->Line, found);
  std::ifstream ext(dir.Of("bin/KALIPSON.EXT"), std::ios::binary);
  const std::string extText((std::istreambuf_iterator<char>(ext)), std::istreambuf_iterator<char>());
  EXPECT_NE(extText.find("shape=" + std::to_string(formats::kShapeVersion)), std::string::npos)
      << "the shape the remembered lines belong to is kept beside them\n"
      << extText;

  BookExtras.Clear();
  Restart();
  ASSERT_EQ(Windows().size(), 1U);
  TBookWindow* w = Windows()[0];
  EXPECT_EQ(w->Title, "Лев Толстой. Война и мир"_866);
  EXPECT_EQ(w->View->Format(), formats::TFormat::Fb2);
  EXPECT_TRUE(w->View->Wrapped());
  EXPECT_EQ(w->View->TopLine(), found);
  ASSERT_EQ(w->View->BookmarkList->Count(), 1);
  EXPECT_EQ(w->View->BookmarkList->At(0)->Line, found);
  app.reset();
  BookExtras.Clear();
}

// A remembered e-book that no longer yields any text says why and keeps
// its record: its line and bookmarks wait for a good copy of the book.
TEST_F(EbookReadingTest, ABookThatYieldsNoTextSaysWhyAndKeepsItsRecord) {
  dir.Write("lib/WAR.FB2", Novel());
  Start();
  OpenListed("WAR.FB2", 30);
  Windows()[0]->View->BookmarkList->Insert(std::make_unique<TBookmark>(40, "mark"));
  app->CloseAllBooks();
  dir.Write("lib/WAR.FB2", "");
  Script({{{kbEnter}}, {{kbEnter}}});
  app->DispatchCommand(cmSelectBook);
  EXPECT_TRUE(SeenAt(1, "Ошибка")) << (Seen.size() > 1 ? Seen[1] : "");
  EXPECT_TRUE(SeenAt(1, "Книга повреждена")) << (Seen.size() > 1 ? Seen[1] : "");
  EXPECT_TRUE(Windows().empty());
  ASSERT_EQ(RecentFiles(), std::vector<std::string>({"WAR.FB2"}));
  EXPECT_EQ(RecentBooks.At(0)->TopLine, 30);
  ASSERT_EQ(RecentBooks.At(0)->Bookmarks->Count(), 1);
  EXPECT_EQ(RecentBooks.At(0)->Bookmarks->At(0)->Line, 40);
}

// Named on the command line from another directory, an e-book's window is
// titled by its author and title, before its long name.
TEST_F(EbookReadingTest, ANamedBookOfAnotherDirectoryIsTitledByItsAuthorAndTitle) {
  dir.MakeDir("far");
  dir.Write("far/tolstoy_voyna_i_mir_1.fb2", Novel());
  Start({cp866::FromUtf8(dir.Of("far/tolstoy_voyna_i_mir_1.fb2"))});
  ASSERT_EQ(Windows().size(), 1U);
  EXPECT_EQ(Windows()[0]->Title, "Лев Толстой. Война и мир"_866);
  EXPECT_EQ(Windows()[0]->View->Format(), formats::TFormat::Fb2);
}

}  // namespace
