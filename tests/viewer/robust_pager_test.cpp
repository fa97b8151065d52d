// A book file cut by someone else while it is open: reading where its
// counted lines used to be is a read error, reported once, never a page of
// made-up blank lines, and nothing afterwards reads or crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "viewer/book_io_error.h"
#include "viewer/pager.h"

namespace {

namespace fs = std::filesystem;

int reports = 0;
sys::DosCode reportedCode = 0;
std::string reportedPath;

void Record(sys::DosCode code, const std::string& path) {
  ++reports;
  reportedCode = code;
  reportedPath = path;
}

class RobustPagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("kp_robust_pager_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBook();
    reports = 0;
    previous_ = SetBookIoErrorHandler(Record);
  }
  void TearDown() override {
    SetBookIoErrorHandler(previous_);
    fs::remove_all(dir_);
  }
  std::string Dir() const { return dir_.string() + "/"; }
  void WriteBook() {
    std::ofstream out(dir_ / "BIG.TXT", std::ios::binary);
    for (int i = 0; i < 20000; ++i) out << "Line " << i << " of the book\r\n";
    out.close();
    size_ = static_cast<std::int64_t>(fs::file_size(dir_ / "BIG.TXT"));
  }

  fs::path dir_;
  std::int64_t size_ = 0;
  TBookIoErrorHandler previous_ = nullptr;
};

TEST_F(RobustPagerTest, ReadingWhereACutBookUsedToBeIsAReadError) {
  struct TCase {
    const char* what;
    std::int32_t startAt;  // where the window is when the file is cut
    double keep;           // the part of the file that stays
    std::int32_t readAt;   // the page asked for afterwards
  };
  const TCase cases[] = {
      {"emptied, then forwards", 0, 0.0, 15000},
      {"halved, then forwards past the cut", 0, 0.5, 15000},
      {"last byte gone, then the last page", 0, 0.99999, 19990},
      {"emptied, then backwards from the end", 19990, 0.0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBook();
    reports = 0;
    TPager pager(4000);
    ASSERT_TRUE(pager.Open("BIG.TXT", Dir(), 20));
    ASSERT_EQ(pager.TotalLines(), 20000);
    std::vector<std::string> page;
    pager.FetchLines(c.startAt, page);
    ASSERT_EQ(page[0], "Line " + std::to_string(c.startAt) + " of the book");

    fs::resize_file(dir_ / "BIG.TXT", static_cast<std::uintmax_t>(static_cast<double>(size_) * c.keep));
    pager.FetchLines(c.readAt, page);
    EXPECT_EQ(pager.IoError(), kShortReadError);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reportedCode, kShortReadError);
    EXPECT_EQ(reportedPath, Dir() + "BIG.TXT");
    for (const std::string& line : page) EXPECT_EQ(line, "");

    // From then on: empty lines, no further report, no crash.
    pager.FetchLines(0, page);
    pager.MoveTo(19999);
    pager.SlideForward();
    pager.SlideBackward();
    EXPECT_EQ(pager.LineAt(5), "");
    EXPECT_EQ(reports, 1);
  }
}

TEST_F(RobustPagerTest, ACutBehindTheReadPartChangesNothing) {
  // Lines still on disk read as before: cutting the tail is no error while
  // the reader stays in front of the cut.
  TPager pager(4000);
  ASSERT_TRUE(pager.Open("BIG.TXT", Dir(), 20));
  fs::resize_file(dir_ / "BIG.TXT", static_cast<std::uintmax_t>(size_ / 2));
  std::vector<std::string> page;
  pager.FetchLines(100, page);
  EXPECT_EQ(page[0], "Line 100 of the book");
  EXPECT_EQ(pager.IoError(), 0);
  EXPECT_EQ(reports, 0);
}

}  // namespace
