// FB2 as it comes: in each encoding its declaration may name, zipped alone
// or beside other files, and read from files on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/book_errors.h"
#include "formats/book_samples.h"
#include "formats/read_book.h"
#include "platform/text/encoding.h"
#include "support/param_name.h"

namespace {

using formats::TFormat;

// The encoding is only written into the declaration; the bytes stay as they were passed, and
// CodePage or Utf16 converts them afterwards, which lets a test make the two disagree. The title
// also serves as the author's last name. The first newline ends the declaration, and the tests of
// undeclared books cut the document there.
std::string Fb2Document(const std::string& encoding, const std::string& title, const std::string& text) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding +
         "\"?>\n<FictionBook><description><title-info><author><last-name>" + title +
         "</last-name></author><book-title>" + title +
         "</book-title></title-info></description>"
         "<body><section><p>" +
         text + "</p></section></body></FictionBook>\n";
}

// UTF-8 -> the bytes of a Russian code page, through CP866.
std::string CodePage(enc::TEncoding encoding, const std::string& utf8) {
  std::string cp866;
  enc::DecodeToCp866(enc::TEncoding::Utf8, utf8, cp866);
  // A failed conversion gives empty bytes, which then fail the comparison of the text instead of
  // stopping the program. Test texts must keep to characters CP866 has; Ё and ё are among them.
  return enc::EncodeFromCp866(encoding, cp866).value_or("");
}

std::string Utf16(const std::string& utf8, bool bigEndian, bool mark) {
  std::string out;
  // Writes one 16-bit unit and makes no surrogate pairs, so the texts must stay below U+10000. Ё,
  // U+0401, becomes 04 01 in big-endian order and 01 04 in little-endian.
  auto put = [&](char32_t c) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  if (mark) put(0xFEFF);
  // DecodeUtf8 moves i past the character it reads, which is why the loop has no step of its own.
  for (std::size_t i = 0; i < utf8.size();) put(cp866::DecodeUtf8(utf8, i));
  return out;
}

struct TEncodingCase {
  const char* Name;
  std::string Bytes;
  friend void PrintTo(const TEncodingCase& c, std::ostream* os) { *os << c.Name; }
};

// The ё in it matters: in both Windows-1251 and KOI8-R it lies apart from the block of the other
// letters, so a conversion that handles that block alone would fail here.
const std::string kRussian = "Съешь же ещё этих мягких французских булок";

class Fb2Encoding : public testing::TestWithParam<TEncodingCase> {};

TEST_P(Fb2Encoding, GivesTheSameUtf8Text) {
  const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, GetParam().Bytes);
  EXPECT_EQ(book.Text, kRussian + "\n");
  EXPECT_EQ(book.Info.Title, "Ёж");
  EXPECT_TRUE(book.Error.empty()) << book.Error;
}

// The declaration "UTF-16" does not say which byte comes first. With a mark the first two bytes
// tell; without one the reader has to work it out from the document's own opening bytes.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Fb2Encoding,
    testing::Values(
        TEncodingCase{"Utf8", Fb2Document("UTF-8", "Ёж", kRussian)},
        TEncodingCase{"Windows1251",
                      CodePage(enc::TEncoding::Cp1251, Fb2Document("windows-1251", "Ёж", kRussian))},
        TEncodingCase{"Koi8R", CodePage(enc::TEncoding::Koi8R, Fb2Document("KOI8-R", "Ёж", kRussian))},
        TEncodingCase{"Utf16LittleEndianWithMark", Utf16(Fb2Document("UTF-16", "Ёж", kRussian), false, true)},
        TEncodingCase{"Utf16BigEndianWithMark", Utf16(Fb2Document("UTF-16", "Ёж", kRussian), true, true)},
        TEncodingCase{"Utf16WithoutMark", Utf16(Fb2Document("UTF-16", "Ёж", kRussian), false, false)}),
    test_names::PrintedName());

TEST(Fb2Input, Latin1AndUndeclaredUtf8) {
  // The escapes are Latin-1 bytes, E9 being é. The last e is written \x65 because a hex escape
  // takes in every hex digit after it: \xE9e would be read as one number too big for a char.
  formats::TMadeBook book =
      formats::MakeBook(TFormat::Fb2, Fb2Document("ISO-8859-1", "Caf\xE9", "Cr\xE8me br\xFBl\xE9\x65"));
  EXPECT_EQ(book.Text, "Crème brûlée\n");
  EXPECT_EQ(book.Info.Title, "Café");
  std::string undeclared = Fb2Document("UTF-8", "Ёж", "Текст");
  // Drops the declaration with its newline, so the document starts at its root element. XML
  // without a declaration is taken as UTF-8.
  undeclared.replace(0, undeclared.find('\n') + 1, "");
  EXPECT_EQ(formats::MakeBook(TFormat::Fb2, undeclared).Text, "Текст\n");
}

// Books that say UTF-8 (or nothing) but are written in a Russian code page
// are common; their letters tell which one.
TEST(Fb2Input, AMisdeclaredCodePageIsReadAsItsLettersShow) {
  std::string undeclared = Fb2Document("UTF-8", "Ёж", kRussian);
  undeclared.replace(0, undeclared.find('\n') + 1, "");
  // Both pages put their letters in the same byte range but in a different order: C0 is А in
  // Windows-1251 and ю in KOI8-R. The bytes are possible in either, so the choice has to rest on
  // what the letters make up.
  for (const std::string& bytes : {CodePage(enc::TEncoding::Cp1251, Fb2Document("UTF-8", "Ёж", kRussian)),
                                   CodePage(enc::TEncoding::Koi8R, Fb2Document("utf-8", "Ёж", kRussian)),
                                   CodePage(enc::TEncoding::Cp1251, undeclared)}) {
    const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, bytes);
    EXPECT_EQ(book.Text, kRussian + "\n");
    // The call that reads just the info has to reach the same choice, or the title would differ
    // from the one in the opened book.
    EXPECT_EQ(formats::BookInfoOf(TFormat::Fb2, bytes).Title, "Ёж");
  }
}

TEST(Fb2Input, AStrayByteInAUtf8BookIsAFaultNotACodePage) {
  // The byte C0 never occurs in valid UTF-8, yet would be a letter in a Russian code page. Amid
  // good UTF-8 it must not change the reading of the whole book. What precedes it is kept, without
  // the trailing blank, then comes the damage line, and the rest of the paragraph is gone.
  const formats::TMadeBook book =
      formats::MakeBook(TFormat::Fb2, Fb2Document("UTF-8", "Ёж", kRussian + "</p><p>ещё \xC0 текст"));
  EXPECT_EQ(book.Text, kRussian + "\nещё\n\n" + std::string(formats::kDamagedLine) + "\n");
}

TEST(Fb2Input, OtherEncodingsAreRefusedWithTheirMessage) {
  // The document is plain ASCII, so nothing but the declared name can cause the refusal. CP866 is
  // refused as a declaration although these tests themselves convert through it.
  for (const char* encoding : {"Shift_JIS", "x-unknown", "CP866"}) {
    const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, Fb2Document(encoding, "A", "B"));
    EXPECT_FALSE(book.Readable()) << encoding;
    EXPECT_EQ(book.Error, formats::kUnknownEncoding) << encoding;
  }
}

TEST(Fb2Input, ZippedAloneOrTheFirstFb2AmongOthers) {
  const std::string one = Fb2Document("UTF-8", "Один", "Первая книга");
  const std::string two = Fb2Document("UTF-8", "Два", "Вторая книга");
  struct TCase {
    std::vector<samples::TEntry> Entries;
    std::string Text;
    std::string Title;
  };
  // In the last case a text file and a directory entry are passed over, and Second.FB2 wins over
  // first.fb2 because it stands earlier in the archive. Its extension counts in capitals too.
  const std::vector<TCase> cases = {
      {{{"book.fb2", one}}, "Первая книга\n", "Один"},
      {{{"book.fb2", one, true}}, "Первая книга\n", "Один"},
      {{{"readme.txt", "не книга"}, {"dir/", ""}, {"Second.FB2", two}, {"first.fb2", one}},
       "Вторая книга\n",
       "Два"},
  };
  for (const TCase& c : cases) {
    const std::string zip = samples::Zip(c.Entries);
    const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2Zip, zip);
    EXPECT_EQ(book.Text, c.Text);
    EXPECT_EQ(formats::BookInfoOf(TFormat::Fb2Zip, zip).Title, c.Title);
  }
  const formats::TMadeBook none = formats::MakeBook(TFormat::Fb2Zip, samples::Zip({{"a.txt", "текст"}}));
  EXPECT_FALSE(none.Readable());
  EXPECT_EQ(none.Error, formats::kNoFb2InArchive);
}

TEST(Fb2Input, ReadFromFilesAsFromMemory) {
  TScratchDir dir;
  // Longer than one piece of reading, so that the pieces join.
  std::string text;
  // Makes 628,889 bytes once the last blank is off. The running number makes each word different,
  // so a piece lost, repeated or out of place shows in the comparison. The last blank goes because
  // the reader drops blanks at the end of a paragraph.
  for (int i = 0; i < 40000; ++i) text += "слово" + std::to_string(i) + " ";
  text.pop_back();
  const std::string fb2 = Fb2Document("UTF-8", "Длинная", text);
  dir.Write("book.fb2", fb2);
  dir.Write("book.fb2.zip", samples::Zip({{"book.fb2", fb2}}));
  for (const auto& [name, format] :
       {std::pair{"book.fb2", TFormat::Fb2}, std::pair{"book.fb2.zip", TFormat::Fb2Zip}}) {
    const formats::TMadeBook book = formats::ReadBook(format, dir.Of(name));
    EXPECT_EQ(book.Text, text + "\n") << name;
    EXPECT_EQ(formats::ReadBookInfo(format, dir.Of(name)).Title, "Длинная") << name;
  }
  // 2 is ENOENT, and it must come through for the plain file and the archive alike.
  EXPECT_EQ(formats::ReadBook(TFormat::Fb2, dir.Of("none.fb2")).IoError, 2);
  EXPECT_EQ(formats::ReadBook(TFormat::Fb2Zip, dir.Of("none.fb2.zip")).IoError, 2);
  dir.MakeDir("folder.fb2");
  // On Linux a directory can be opened for reading and fails only when read, so the test asks for
  // some error and not for a particular one.
  EXPECT_NE(formats::ReadBook(TFormat::Fb2, dir.Of("folder.fb2")).IoError, 0);
}

TEST(Fb2Input, TheBookListReadsOnlyTheHeadOfAFile) {
  TScratchDir dir;
  std::string late = Fb2Document("UTF-8", "Поздно", "Текст");
  // The comment of 6 MiB goes after the declaration, which XML requires to come first, and pushes
  // the title far into the file.
  late.insert(late.find("<FictionBook>"), "<!--" + std::string(std::size_t{6} << 20, ' ') + "-->");
  dir.Write("late.fb2", late);
  // A title beyond the head that is read comes back empty, while reading the whole book still
  // finds it.
  EXPECT_EQ(formats::ReadBookInfo(TFormat::Fb2, dir.Of("late.fb2")).Title, "");
  EXPECT_EQ(formats::ReadBook(TFormat::Fb2, dir.Of("late.fb2")).Info.Title, "Поздно");
}

// The extension is looked at first, in any case of letters, and .txt or a bare .zip gives None
// whatever the bytes are. For .fb2 the bytes then decide: PK\3\4, the signature of a zip entry,
// means a zipped book. The name .fb2.zip is enough without any bytes.
TEST(Fb2Input, FormatFromTheNameAndTheFirstBytes) {
  EXPECT_EQ(formats::FormatOf("War.FB2", "<?xm"), TFormat::Fb2);
  EXPECT_EQ(formats::FormatOf("war.fb2", "PK\3\4"), TFormat::Fb2Zip);
  EXPECT_EQ(formats::FormatOf("war.fb2.zip", ""), TFormat::Fb2Zip);
  EXPECT_EQ(formats::FormatOf("/books/War.Epub", "PK\3\4"), TFormat::Epub);
  EXPECT_EQ(formats::FormatOf("war.txt", "<?xml"), TFormat::None);
  EXPECT_EQ(formats::FormatOf("war.zip", "PK\3\4"), TFormat::None);
  EXPECT_EQ(formats::FormatName(TFormat::Fb2Zip), "FB2");
  EXPECT_EQ(formats::FormatName(TFormat::Epub), "EPUB");
}

}  // namespace
