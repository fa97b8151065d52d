// The input history block: newest first, duplicates moved to the front, the
// oldest dropped at 1024 bytes, the byte form the state file stores, and
// damaged blocks from a state file trimmed without overflowing.
#include "platform/dialogs/history_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

std::string Entry(std::uint8_t id, const std::string& text) {
  return std::string(1, '\0') + static_cast<char>(id) + static_cast<char>(text.size()) + text;
}

TEST(HistoryBuffer, EntriesComeNewestFirstPerListAndRepeatsMoveToTheFront) {
  THistoryBuffer h;
  h.Add(101, "alpha");
  h.Add(100, "/books");
  h.Add(101, "beta");
  h.Add(101, "alpha");  // again: to the front, not twice
  h.Add(101, "");       // empty texts are not kept
  EXPECT_EQ(h.Entries(101), (Texts{"alpha", "beta"}));
  EXPECT_EQ(h.Entries(100), (Texts{"/books"}));
  EXPECT_EQ(h.Count(7), 0);
  // The same text in another list is another entry.
  h.Add(100, "beta");
  EXPECT_EQ(h.Entries(101), (Texts{"alpha", "beta"}));
  EXPECT_EQ(h.Entries(100), (Texts{"beta", "/books"}));
}

TEST(HistoryBuffer, ByteFormIsTheStateFileBlock) {
  THistoryBuffer h;
  EXPECT_EQ(h.Bytes(), std::string(1, '\0'));
  h.Add(101, "ab");
  h.Add(100, "c");
  EXPECT_EQ(h.Bytes(), std::string(1, '\0') + Entry(100, "c") + Entry(101, "ab"));

  THistoryBuffer back;
  EXPECT_TRUE(back.Load(h.Bytes()));
  EXPECT_EQ(back.Bytes(), h.Bytes());
  EXPECT_EQ(back.Entries(101), (Texts{"ab"}));
}

TEST(HistoryBuffer, OldestEntriesAreDroppedToStayWithin1024Bytes) {
  THistoryBuffer h;
  // Entries of 3 + 97 = 100 bytes: ten fit after the opening byte (1001),
  // the eleventh pushes out the oldest.
  for (int i = 0; i < 11; ++i) h.Add(101, std::string(96, 'a') + static_cast<char>('A' + i));
  EXPECT_LE(h.Bytes().size(), THistoryBuffer::kCapacity);
  Texts entries = h.Entries(101);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.front().back(), 'K');
  EXPECT_EQ(entries.back().back(), 'B');  // "…A" went

  // A 255-byte text (the longest) still fits after dropping enough; longer
  // ones are cut to 255.
  h.Add(100, std::string(300, 'z'));
  EXPECT_LE(h.Bytes().size(), THistoryBuffer::kCapacity);
  EXPECT_EQ(h.Entries(100), (Texts{std::string(255, 'z')}));
  EXPECT_EQ(h.Entries(101).front().back(), 'K');
}

TEST(HistoryBuffer, ABlockOfExactly1024BytesKeepsEveryEntry) {
  // 1 + ten entries of 100 bytes = 1001; a last entry of 3 + 20 fills the
  // block exactly, one of 3 + 21 is a byte too many.
  for (std::size_t last : {20u, 21u}) {
    SCOPED_TRACE(last);
    THistoryBuffer h;
    for (int i = 0; i < 10; ++i) h.Add(101, std::string(96, 'a') + static_cast<char>('A' + i));
    h.Add(100, std::string(last, 'z'));
    EXPECT_LE(h.Bytes().size(), THistoryBuffer::kCapacity);
    EXPECT_EQ(h.Entries(101).size(), last == 20 ? 10u : 9u);
    EXPECT_EQ(h.Bytes().size(), last == 20 ? 1024u : 1001u - 100u + 24u);
  }
}

TEST(HistoryBuffer, DamagedBlocksAreTrimmedAtTheFirstBadEntry) {
  const std::string good = std::string(1, '\0') + Entry(101, "one") + Entry(100, "two");
  struct TCase {
    const char* Name;
    std::string Bytes;
    Texts Expect101;
    Texts Expect100;
    bool Whole;
  };
  const TCase cases[] = {
      {"empty", "", {}, {}, true},
      {"whole", good, {"one"}, {"two"}, true},
      {"no opening zero", "x" + good.substr(1), {}, {}, false},
      {"cut inside an entry", good.substr(0, good.size() - 1), {"one"}, {}, false},
      {"length beyond the end",
       std::string(1, '\0') + Entry(101, "one") + std::string("\0\x64\xff", 3) + "ab",
       {"one"},
       {},
       false},
      {"garbage after entries", good + "\x05zz", {"one"}, {"two"}, false},
      {"empty texts dropped",
       std::string(1, '\0') + Entry(101, "") + Entry(101, "one") + Entry(100, "") + Entry(100, "two"),
       {"one"},
       {"two"},
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THistoryBuffer h;
    h.Add(102, "before");  // whatever was there goes
    EXPECT_EQ(h.Load(c.Bytes), c.Whole);
    EXPECT_EQ(h.Entries(101), c.Expect101);
    EXPECT_EQ(h.Entries(100), c.Expect100);
    EXPECT_EQ(h.Count(102), 0);
    // What is kept is a well-formed block that takes new entries.
    h.Add(101, "new");
    EXPECT_EQ(h.Entries(101).front(), "new");
  }
}

TEST(HistoryBuffer, BlocksLongerThanTheBufferKeepOnlyWhatFits) {
  std::string big(1, '\0');
  for (int i = 0; i < 20; ++i) big += Entry(101, std::string(97, static_cast<char>('a' + i)));
  THistoryBuffer h;
  EXPECT_FALSE(h.Load(big));
  EXPECT_LE(h.Bytes().size(), THistoryBuffer::kCapacity);
  Texts entries = h.Entries(101);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.front()[0], 'a');  // the newest are kept
}

}  // namespace
