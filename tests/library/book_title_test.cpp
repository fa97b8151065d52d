// Structured books in the book list: their author and title are their
// description where a text book's first lines would be, and before their
// long name; with long names off a description file comes first.
#include "library/book_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/book_lists.h"
#include "library/directory_scan.h"
#include "library/file_search.h"
#include "platform/sys/names.h"
#include "platform/sys/scratch_dir.h"
#include "platform/text/cp866.h"
#include "support/ebook_files.h"

namespace {

using ebook_files::Epub;
using ebook_files::Fb2;
using ebook_files::StoredZip;

const std::string kBody = "<section><title><p>Глава первая</p></title><p>Текст.</p></section>";
const std::string kTitle = "Лев Толстой. Война и мир";

// The scan works on the global lists, so both are emptied before and after each test. Tests that
// scan set UseLongNames themselves, as the expected description depends on it.
class BookTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    FileList.FreeAll();
    RecentBooks.FreeAll();
    DetectLongNames();
    sys::ForgetDirectoryNames();
    settings.CurrentDir = dir.Dir();
    settings.BookMasks = "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB";
    settings.DescriptionMasks = "*.BBS;DESCRIPT.ION";
  }
  void TearDown() override {
    FileList.FreeAll();
    RecentBooks.FreeAll();
  }
  // The description (UTF-8) listed for the book of this real name.
  std::string Listed(const std::string& realName) const {
    // Entries are kept under short names, so the real name is translated first. A missing entry
    // gives a marker text, which keeps it apart from a listed book whose description is empty.
    const std::string shortName = sys::ShortNameIn(dir.Dir(), cp866::FromUtf8(realName));
    const TFileEntry* e = FindEntry(shortName);
    return e == nullptr ? "<not listed>" : cp866::ToUtf8(e->Description);
  }
  TScratchDir dir;
  TScanSettings settings;
};

TEST_F(BookTitleTest, AuthorAndTitleStandWhereFirstLinesStandAndBeforeTheLongName) {
  const std::string war = Fb2("Лев", "Толстой", "Война и мир", kBody);
  const std::string untitled = Fb2("", "", "", kBody);
  // The author and the separator take 13 characters, which leaves 67 of the 100 W's within the
  // limit of 80. The expected text is cut in CP866, where a character is one byte; in UTF-8 each
  // Cyrillic letter takes two.
  const std::string longTitle = Fb2("Лев", "Толстой", std::string(100, 'W'), kBody);
  dir.Write("tolstoy_voyna_i_mir_1.fb2", war);
  dir.Write("WAR.FB2", Fb2("Лев", "Толстой", "Война и мир. Том второй", kBody));
  dir.Write("Quoted name.fb2", war);
  dir.Write("notitle_book.fb2", untitled);
  dir.Write("NOTITLE.FB2", untitled);
  dir.Write("LONG.FB2", longTitle);
  // Named as a structured book but not readable as one. Its lines must not be used as a text
  // book's would be, so its description stays empty.
  dir.Write("BAD.FB2", "not a book at all\r\nsecond line\r\n");
  dir.Write("war.fb2.zip", StoredZip({{"war.fb2", war}}));
  dir.Write("book.epub", Epub("Лев Толстой", "Война и мир", {"<p>Текст.</p>"}));
  dir.Write("PLAIN.TXT", "Простая книга\r\n");
  // Only three books are named here. With long names off, these lines win over the title of
  // WAR.FB2 and of the quoted book; with them on, they serve only NOTITLE.FB2, which has neither a
  // title nor a long name.
  dir.Write("DESCRIPT.ION", cp866::FromUtf8("WAR.FB2 Из описания\r\n"
                                            "\"Quoted name.fb2\" Описание по имени\r\n"
                                            "NOTITLE.FB2 Описание без заглавия\r\n"));
  const std::string sep = cp866::ToUtf8(DescriptionSeparator());
  // Cut as every description is: 80 characters.
  const std::string cut =
      cp866::ToUtf8(cp866::FromUtf8("Лев Толстой. " + std::string(100, 'W')).substr(0, 80));
  struct {
    const char* name;
    std::string longNamesOn;
    std::string longNamesOff;
  } cases[] = {
      {"tolstoy_voyna_i_mir_1.fb2", kTitle, kTitle},
      {"WAR.FB2", "Лев Толстой. Война и мир. Том второй", "Из описания"},
      {"Quoted name.fb2", kTitle, "Описание по имени"},
      // Without a title the long name, else a description file; never markup.
      {"notitle_book.fb2", "notitle_book.fb2", ""},
      {"NOTITLE.FB2", "Описание без заглавия", "Описание без заглавия"},
      {"LONG.FB2", cut, cut},
      {"BAD.FB2", "", ""},
      {"war.fb2.zip", kTitle, kTitle},
      {"book.epub", kTitle, kTitle},
      {"PLAIN.TXT", "Простая книга" + sep, "Простая книга" + sep},
  };
  for (bool longNames : {true, false}) {
    SCOPED_TRACE(longNames ? "long names on" : "long names off");
    // Entries left from the first pass would keep their descriptions, as adding a file again does
    // not replace its entry.
    FileList.FreeAll();
    settings.UseLongNames = longNames;
    ScanDirectory(settings);
    for (const auto& c : cases)
      EXPECT_EQ(Listed(c.name), longNames ? c.longNamesOn : c.longNamesOff) << c.name;
  }
}

TEST_F(BookTitleTest, SwitchingLongNamesOnWithoutARescanPutsTitlesFirst) {
  dir.Write("WAR.FB2", Fb2("Лев", "Толстой", "Война и мир", kBody));
  dir.Write("DESCRIPT.ION", cp866::FromUtf8("WAR.FB2 Из описания\r\n"));
  settings.UseLongNames = false;
  ScanDirectory(settings);
  EXPECT_EQ(Listed("WAR.FB2"), "Из описания");
  // What the options dialog does: empty the descriptions, read them again.
  settings.UseLongNames = true;
  // Descriptions that are already filled are not overwritten, so without this step the text from
  // DESCRIPT.ION would stay.
  for (const auto& e : FileList) ClearDescription(*e);
  ReadDescriptions(settings);
  // The title comes back without a new scan because it is read from the book itself.
  EXPECT_EQ(Listed("WAR.FB2"), kTitle);
}

TEST_F(BookTitleTest, TheFormatIsToldByTheRealName) {
  // A short name has room for one extension only, so the double .fb2.zip can be seen in the real
  // name alone.
  dir.Write("Война и мир.fb2.zip", StoredZip({{"war.fb2", "x"}}));
  dir.Write("zipped.fb2", StoredZip({{"war.fb2", "x"}}));  // served zipped under a plain name
  dir.Write("plain.fb2", "<?xml version=\"1.0\"?>");
  // The extension counts in either case, and two bytes of content are enough here: the archive is
  // not opened to tell the format.
  dir.Write("book.EPUB", "PK");
  // A .TXT name rules out a structured format even when the content is FictionBook markup.
  dir.Write("XML.TXT", "<?xml version=\"1.0\"?><FictionBook/>");
  struct {
    const char* name;
    formats::TFormat format;
  } cases[] = {
      {"Война и мир.fb2.zip", formats::TFormat::Fb2Zip},
      {"zipped.fb2", formats::TFormat::Fb2Zip},
      {"plain.fb2", formats::TFormat::Fb2},
      {"book.EPUB", formats::TFormat::Epub},
      {"XML.TXT", formats::TFormat::None},
      {"missing.fb2", formats::TFormat::Fb2},
  };
  for (const auto& c : cases) {
    const std::string shortName = sys::ShortNameIn(dir.Dir(), cp866::FromUtf8(c.name));
    // A file that is not on disk has no short name, so missing.fb2 is passed as it stands. With no
    // content to look at, its extension alone decides and gives Fb2, whereas zipped.fb2 is told as
    // Fb2Zip by its archive content.
    const std::string path = dir.Dir() + (shortName.empty() ? std::string(c.name) : shortName);
    EXPECT_EQ(BookFormatAt(path), c.format) << c.name;
  }
}

}  // namespace
