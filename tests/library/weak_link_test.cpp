// Records and directory entries point at each other without owning: either
// list may go first, with two records of one name too, and nothing is ever
// read through a link to a gone object (run under AddressSanitizer).
#include "library/weak_link.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/book_lists.h"

namespace {

class LinksBetweenTheLists : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLibraryTypes();
    RecentBooks = TBookList(50, 5);
    FileList.FreeAll();
    // Two records of one name in two directories, both books gone: the
    // first stands for the listed book, the second waits unlinked.
    for (const char* dir : {"/d1/", "/d2/"})
      RecentBooks.Insert(std::make_unique<TBookRecord>("A.TXT", dir, "", 1, nullptr));
    FileList.Insert(std::make_unique<TFileEntry>("A.TXT"));
    LinkEntries();
    LinkBooks();
  }
  void TearDown() override {
    RecentBooks.FreeAll();
    FileList.FreeAll();
  }
};

TEST_F(LinksBetweenTheLists, TheEntriesGoFirst) {
  ASSERT_EQ(RecentBooks.At(0)->Entry.get(), FileList.At(0));
  ASSERT_EQ(RecentBooks.At(1)->Entry.get(), nullptr);
  FileList.FreeAll();
  for (const auto& record : RecentBooks) EXPECT_EQ(record->Entry, nullptr);
  RecentBooks.FreeAll();
}

TEST_F(LinksBetweenTheLists, TheRecordsGoFirst) {
  TFileEntry* entry = FileList.At(0);
  ASSERT_NE(entry->Book, nullptr);
  RecentBooks.FreeAll();
  EXPECT_EQ(entry->Book, nullptr);
  FileList.FreeAll();
}

// The records go one by one while the entry stays, the linked one first.
TEST_F(LinksBetweenTheLists, OneRecordOfTwoGoes) {
  TFileEntry* entry = FileList.At(0);
  ASSERT_EQ(entry->Book.get(), RecentBooks.At(0));
  RecentBooks.AtFree(0);
  EXPECT_EQ(entry->Book, nullptr);
  LinkEntries();
  EXPECT_EQ(RecentBooks.At(0)->Entry.get(), entry);
  EXPECT_EQ(entry->Book.get(), RecentBooks.At(0));
  FileList.FreeAll();
  EXPECT_EQ(RecentBooks.At(0)->Entry, nullptr);
}

TEST(WeakLink, ReadsAsNoneOnceItsTargetIsGone) {
  auto entry = std::make_unique<TFileEntry>("A.TXT");
  TWeakLink<TFileEntry> a;
  EXPECT_EQ(a, nullptr);
  a = entry.get();
  TWeakLink<TFileEntry> b = a;
  EXPECT_EQ(b->FileName, "A.TXT");
  entry.reset();
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b.get(), nullptr);
  a = nullptr;
  EXPECT_EQ(a, nullptr);
}

}  // namespace
