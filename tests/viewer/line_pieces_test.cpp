// Lines too long to be shown whole go on as further lines: every byte of the
// line is in exactly one piece, in order; a piece ends after its last blank
// (or at the limit, never inside a UTF-8 character); the pieces are lines
// for every reader of the pager, after any slide or jump; a CP866 book with
// CR breaks keeps its lines.
#include "viewer/line_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/pager.h"
#include "viewer/pager_sources.h"

namespace {

// Words of `len` letters and a blank, `bytes` bytes in all.
std::string Prose(std::size_t bytes, int len = 7) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) {
    s += static_cast<char>('a' + i % 26);
    if (i % (len + 1) == len) s.back() = ' ';
  }
  s.resize(bytes);
  return s;
}

// All lines of an opened pager, read one by one from the end backwards
// (which slides the window back over every piece) and then forwards again.
std::vector<std::string> AllLines(TPager& pager) {
  std::vector<std::string> back(static_cast<std::size_t>(pager.TotalLines()));
  for (std::int32_t n = pager.TotalLines() - 1; n >= 0; --n)
    back[static_cast<std::size_t>(n)] = pager.LineAt(n);
  for (std::int32_t n = 0; n < pager.TotalLines(); ++n)
    EXPECT_EQ(pager.LineAt(n), back[static_cast<std::size_t>(n)]) << "line " << n;
  return back;
}

struct TPieceCase {
  const char* name;
  std::string line;  // the long line, without its break
  bool blanks;       // each piece but the last ends in a blank
};

TEST(LinePieces, ALongLineIsCutIntoPiecesThatHoldEveryByteOnce) {
  std::string cyrillic;  // two-byte letters, no blank at all
  while (cyrillic.size() < 300001) cyrillic += "ж";
  const TPieceCase cases[] = {
      {"prose", Prose(3 * kPieceBytes + 500), true},
      {"just over the limit", Prose(kPieceBytes + 1), true},
      {"no blanks", std::string(2 * kPieceBytes + 7, 'x'), false},
      {"UTF-8 without blanks", cyrillic, false},
  };
  for (const TPieceCase& c : cases) {
    for (const char* brk : {"\n", "\r\n"}) {
      SCOPED_TRACE(std::string(c.name) + (brk[0] == '\r' ? ", CR LF" : ", LF"));
      // Cyrillic in CP1251 (a DOS book that is not CP866) for the CR LF books.
      const std::string book = "first" + std::string(brk) + c.line + brk + "last" + brk;
      TPager pager;
      ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(book), "B.TXT", "/", 20));
      if (brk[0] == '\r' && pager.DetectedEncoding() == enc::TEncoding::Cp866) {
        EXPECT_EQ(pager.TotalLines(), 3) << "a CP866 DOS book keeps its lines";
        continue;
      }
      ASSERT_TRUE(pager.SetLineLimit(kPieceBytes));
      const std::vector<std::string> lines = AllLines(pager);
      ASSERT_GE(lines.size(), 4U);
      EXPECT_EQ(lines.front(), "first");
      EXPECT_EQ(lines.back(), "last");
      std::string joined;
      for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& piece = lines[i];
        EXPECT_LE(piece.size(), static_cast<std::size_t>(kPieceBytes));
        EXPECT_FALSE(piece.empty());
        if (i + 2 < lines.size()) {
          if (c.blanks) {
            EXPECT_EQ(piece.back(), ' ') << "piece " << i;
          }
          // Never the first half of a two-byte letter.
          EXPECT_NE(static_cast<unsigned char>(piece.back()), 0xD0) << "piece " << i;
        }
        joined += piece;
      }
      EXPECT_EQ(joined, c.line);
      EXPECT_EQ(pager.TotalLines(), static_cast<std::int32_t>(lines.size()));
    }
  }
}

// The same book read through a window of the smallest size, so that every
// piece and line spans window edges.
TEST(LinePieces, ShortLinesAreUnchangedAndJumpsLandOnPieces) {
  std::string book;
  for (int i = 0; i < 50; ++i) book += "line " + std::to_string(i) + "\n";
  const std::string longLine = Prose(5 * kPieceBytes);
  book += longLine + "\nend\n";
  TPager pager;
  ASSERT_TRUE(pager.Open(std::make_unique<TMemorySource>(book), "B.TXT", "/", 20));
  ASSERT_TRUE(pager.SetLineLimit(kPieceBytes));
  const std::int32_t total = pager.TotalLines();
  ASSERT_GT(total, 50 + 5);
  EXPECT_EQ(pager.LineAt(49), "line 49");
  EXPECT_EQ(pager.LineAt(total - 1), "end");
  EXPECT_EQ(pager.LineAt(50), longLine.substr(0, pager.LineAt(50).size()));
  // Cut to 255 bytes, the pieces are the same lines: the count never
  // depends on how much of a line is kept.
  ASSERT_TRUE(pager.SetLineLimit(255));
  EXPECT_EQ(pager.TotalLines(), total);
  EXPECT_EQ(pager.LineAt(total - 1), "end");
  EXPECT_EQ(pager.LineAt(51).size(), 255U);
}

}  // namespace
