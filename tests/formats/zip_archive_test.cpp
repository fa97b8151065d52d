// The archive reader's own bounds and lookups.
#include "formats/zip_archive.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/book_errors.h"
#include "formats/book_samples.h"

namespace {

TEST(ZipArchive, EntriesByNameExactOrWithoutCase) {
  const std::string bytes =
      samples::Zip({{"OEBPS/Text/a.xhtml", "a"}, {"oebps/text/A.XHTML", "b"}, {"c", "c"}});
  formats::TZipArchive zip;
  ASSERT_TRUE(zip.Open(bytes));
  EXPECT_EQ(zip.Count(), 3);
  // Entry 0 matches too when case is ignored and comes first, yet the exact name wins.
  EXPECT_EQ(zip.Find("oebps/text/A.XHTML"), 1);
  // No entry has exactly this name, so the first that matches without case is taken.
  EXPECT_EQ(zip.Find("OEBPS/TEXT/A.xhtml"), 0);
  EXPECT_EQ(zip.Find("../c"), -1);
  std::string text;
  EXPECT_TRUE(zip.Read(2, text));
  EXPECT_EQ(text, "c");
  // The archive holds entries 0 to 2; an index past them is refused with an error.
  EXPECT_FALSE(zip.Read(7, text));
  EXPECT_EQ(zip.Error(), formats::kBadArchive);
}

TEST(ZipArchive, EntriesThatAddUpPastTheBudgetAreRefused) {
  const std::string piece(100000, 'x');
  const std::string bytes = samples::Zip({{"a", piece}, {"b", piece}, {"c", piece}});
  // The budget covers the reads together: two pieces take 200,000 of the 250,000 bytes, and the
  // third would make 300,000, though it would fit alone.
  formats::TZipArchive zip(250000);
  ASSERT_TRUE(zip.Open(bytes));
  std::string text;
  EXPECT_TRUE(zip.Read(0, text));
  EXPECT_TRUE(zip.Read(1, text));
  EXPECT_FALSE(zip.Read(2, text));
  EXPECT_EQ(zip.Error(), formats::kTooLarge);
}

TEST(ZipArchive, ReadingStopsWhenTheReaderHasEnough) {
  const std::string bytes = samples::Zip({{"a", std::string(1 << 20, 'y')}});
  formats::TZipArchive zip;
  ASSERT_TRUE(zip.Open(bytes));
  std::size_t given = 0;
  // Returning false ends the reading early, and that still counts as success. The bytes given must
  // then be fewer than the entry's 1,048,576.
  EXPECT_TRUE(zip.ReadPieces(0, [&](std::string_view piece) {
    given += piece.size();
    return false;
  }));
  EXPECT_LT(given, std::size_t{1} << 20);
}

}  // namespace
