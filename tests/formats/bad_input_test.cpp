// Books that are broken or hostile: XML cut or broken at any point shows
// the text before the fault and then the fault line; archives that are
// damaged, bombs, or of unknown methods are refused with their messages;
// nothing is ever loaded from outside the book.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/book_errors.h"
#include "formats/book_samples.h"
#include "formats/read_book.h"

namespace {

using formats::TFormat;

const std::string kFault(formats::kDamagedLine);

std::string Fb2(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><description><title-info>"
         "<book-title>Книга</book-title></title-info></description><body>" +
         body + "</body></FictionBook>\n";
}

const std::string kGood =
    Fb2("<section><title><p>Глава</p></title><p>Один.</p><p>Два &amp; три.</p>"
        "<poem><stanza><v>Стих.</v></stanza></poem><p>Конец.</p></section>");

TEST(BadXml, ABrokenTagShowsTheTextBeforeItThenTheFaultLine) {
  const formats::TMadeBook book = formats::MakeBook(
      TFormat::Fb2, Fb2("<section><p>Один.</p><p>Два.</p><p>Три</b></p><p>Четыре.</p></section>"));
  EXPECT_EQ(book.Text, "Один.\nДва.\nТри\n\n" + kFault + "\n");
  EXPECT_TRUE(book.Damaged);
  EXPECT_TRUE(book.Readable());
  EXPECT_EQ(book.Error, formats::DamagedAt(2));
}

TEST(BadXml, UndeclaredEntitiesAndPrefixesOfRealBooks) {
  // Real FB2 files use XHTML entities and the l: prefix without declaring them.
  const formats::TMadeBook book =
      formats::MakeBook(TFormat::Fb2,
                        "<FictionBook><body><section><p>А&nbsp;Б<a l:href=\"#n\" type=\"note\">1</a></p>"
                        "<image xlink:href=\"#p\"/></section></body></FictionBook>");
  EXPECT_EQ(book.Text, "А\u00a0Б[1]\n\n[рисунок]\n");
  EXPECT_FALSE(book.Damaged);
}

// Every cut of a good book is either refused or shows a beginning of the
// good book's lines and then the fault line; nothing is invented.
TEST(BadXml, CutAtEveryPoint) {
  const std::vector<std::string> whole = samples::Lines(formats::MakeBook(TFormat::Fb2, kGood).Text);
  for (std::size_t cut = 0; cut < kGood.size() - 2; ++cut) {
    const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, kGood.substr(0, cut));
    if (!book.Readable()) {
      EXPECT_FALSE(book.Error.empty()) << cut;
      continue;
    }
    ASSERT_TRUE(book.Damaged) << cut;
    const std::vector<std::string> lines = samples::Lines(book.Text);
    ASSERT_GE(lines.size(), 3U) << cut;
    EXPECT_EQ(lines.back(), kFault) << cut;
    EXPECT_EQ(lines[lines.size() - 2], "") << cut;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
      ASSERT_LT(i, whole.size()) << cut;
      // The last line shown may be a paragraph cut inside.
      if (i + 3 == lines.size()) {
        EXPECT_TRUE(whole[i].starts_with(lines[i].substr(0, lines[i].size() - 1))) << cut << ": " << lines[i];
      } else {
        EXPECT_EQ(lines[i], whole[i]) << cut;
      }
    }
  }
}

// A byte spoilt anywhere never crashes and never loses the fault line.
TEST(BadXml, SpoiltAtEveryPoint) {
  for (std::size_t at = 0; at < kGood.size(); ++at) {
    for (const char bad : {'<', '&', '\0', '\xFF'}) {
      std::string spoilt = kGood;
      spoilt[at] = bad;
      const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, spoilt);
      if (book.Damaged && book.Readable()) {
        EXPECT_TRUE(book.Text.ends_with("\n\n" + kFault + "\n")) << at;
      }
      if (!book.Readable()) {
        EXPECT_FALSE(book.Error.empty()) << at;
      }
    }
  }
}

TEST(BadXml, NoTextAtAllIsRefused) {
  for (const std::string& bytes : {std::string(), std::string("not xml"), Fb2(""), Fb2("<section/>"),
                                   std::string("<FictionBook><description><title-info>")}) {
    const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, bytes);
    EXPECT_FALSE(book.Readable()) << bytes;
    EXPECT_FALSE(book.Error.empty()) << bytes;
  }
}

TEST(HostileXml, EntityExpansionIsBounded) {
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY a0 \"ha\">";
  for (int i = 1; i <= 12; ++i)
    laughs += "<!ENTITY a" + std::to_string(i) + " \"" + [&] {
      std::string ten;
      for (int k = 0; k < 10; ++k) ten += "&a" + std::to_string(i - 1) + ";";
      return ten;
    }() + "\">";
  laughs += "]><FictionBook><body><section><p>Начало.</p><p>&a12;</p></section></body></FictionBook>";
  const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, laughs);
  EXPECT_TRUE(book.Damaged);
  EXPECT_LT(book.Text.size(), std::size_t{64} << 20);
}

TEST(HostileXml, NothingIsLoadedFromOutside) {
  TScratchDir dir;
  dir.Write("secret.txt", "СЕКРЕТ");
  const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY s SYSTEM \"file://" +
                               dir.Of("secret.txt") + "\"><!ENTITY % p SYSTEM \"file://" +
                               dir.Of("secret.txt") +
                               "\">%p;]><FictionBook><body><section><p>До &s; после.</p></section></body>"
                               "</FictionBook>";
  formats::TMadeBook book = formats::MakeBook(TFormat::Fb2, external);
  EXPECT_EQ(book.Text.find("СЕКРЕТ"), std::string::npos);
  EXPECT_EQ(book.Text, "До после.\n");
  // A DTD named on the network is never fetched; its entities are known.
  book = formats::MakeBook(
      TFormat::Fb2,
      "<?xml version=\"1.0\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
      "\"http://192.0.2.1/xhtml11.dtd\"><FictionBook><body><p>А&mdash;Б</p></body></FictionBook>");
  EXPECT_EQ(book.Text, "А—Б\n");
}

// A zip archive's bytes with the fields of its one entry changed: the
// 16-bit field at `offset` from the entry's local header and from its
// catalogue record.
std::string Patched(std::string zip, std::size_t localOffset, std::size_t centralOffset, std::uint32_t value,
                    int bytes) {
  const std::size_t local = zip.find("PK\3\4");
  const std::size_t central = zip.find("PK\1\2");
  for (int i = 0; i < bytes; ++i) {
    zip[local + localOffset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    zip[central + centralOffset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  }
  return zip;
}

TEST(BadArchive, BombsDamageAndUnknownMethodsAreRefused) {
  const std::string book = kGood;
  const std::string zip = samples::Zip({{"book.fb2", book}});
  // 2 MB of one letter compress far more than 200 times.
  std::string bomb = Fb2("<p>");
  bomb.insert(bomb.size() - 30, std::string(std::size_t{2} << 20, 'a'));
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string_view Error;
  };
  const std::vector<TCase> cases = {
      {"ratio", samples::Zip({{"book.fb2", bomb}}), formats::kTooLarge},
      {"declared size", Patched(zip, 22, 24, 300U << 20, 4), formats::kTooLarge},
      {"method", Patched(zip, 8, 10, 98, 2), formats::kUnsupportedMethod},
      {"cut", zip.substr(0, zip.size() / 2), formats::kBadArchive},
      {"no archive", "PK\3\4 not really a zip", formats::kBadArchive},
      {"empty", "", formats::kNoFb2InArchive},
  };
  for (const TCase& c : cases) {
    for (TFormat format : {TFormat::Fb2Zip, TFormat::Epub}) {
      const formats::TMadeBook made = formats::MakeBook(format, c.Bytes);
      EXPECT_FALSE(made.Readable()) << c.Name;
      if (format == TFormat::Fb2Zip) {
        EXPECT_EQ(made.Error, c.Error) << c.Name;
      } else {
        EXPECT_FALSE(made.Error.empty()) << c.Name;
      }
    }
  }
}

TEST(BadArchive, SpoiltCompressedDataNeverCrashes) {
  const std::string zip = samples::Zip({{"book.fb2", kGood}});
  const std::size_t data = zip.find("PK\3\4") + 30 + std::strlen("book.fb2");
  const std::size_t end = zip.find("PK\1\2");
  for (std::size_t at = data; at < end; ++at) {
    std::string spoilt = zip;
    spoilt[at] = static_cast<char>(spoilt[at] ^ 0x5A);
    const formats::TMadeBook book = formats::MakeBook(TFormat::Fb2Zip, spoilt);
    // A checksum catches what the decompressor does not: never a quiet success.
    EXPECT_TRUE(!book.Readable() || book.Damaged) << at;
    EXPECT_FALSE(book.Error.empty()) << at;
  }
}

}  // namespace
