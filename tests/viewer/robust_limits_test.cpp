// A book of 1 GB, generated without a disk: a search for a text that only
// its last line holds runs through every window to the end, finds the right
// line, and the book still reads from its start afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "viewer/pager.h"
#include "viewer/pager_sources.h"
#include "viewer/search.h"

namespace {

TEST(RobustViewerLimits, ASearchRunsToTheEndOfAGigabyteBook) {
  const std::string block = "A line of text that does not hold the word.\r\n";
  const std::int64_t times = (std::int64_t{1} << 30) / static_cast<std::int64_t>(block.size());
  auto source = std::make_unique<TRepeatSource>(block, times, "the very last line: NEEDLE");
  TPager pager;
  ASSERT_TRUE(pager.Open(std::move(source), "HUGE.TXT", "/", 21));
  ASSERT_EQ(pager.TotalLines(), times + 1);

  TSearchHit hit;
  ASSERT_TRUE(FindText(pager, 0, "needle", false, hit));
  EXPECT_EQ(hit.Line, times);
  EXPECT_EQ(hit.Pos, 21);

  std::vector<std::string> page;
  pager.FetchLines(0, page);
  EXPECT_EQ(page[0], block.substr(0, block.size() - 2));
}

}  // namespace
