// The block scanner against a line-by-line reading of the same bytes:
// random books of both break rules read in tiny blocks so that matches and
// line starts fall on every block edge; stopping and read errors.
#include "viewer/search_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "util/text.h"
#include "viewer/shown_line.h"

namespace {

// Builds random and fixed books in memory, splits them into lines the plain way and checks that
// ScanForText, reading the same bytes in blocks, reports the same first match. SplitLines and
// Reference give the expected answer, while ReadFrom stands in for a file and hands the scanner
// its bytes. Scans of random books start at a line's byte offset, so line numbers from both sides
// count from that line and not from the top of the book. The later tests use fixed data for
// patterns that cannot match, for stopping, for read errors and for the number of reads.
std::string Cp(std::string_view utf8) { return cp866::FromUtf8(utf8); }

// Line counts from the line the search began at, as the scanner's Breaks does, and LineStart is an
// offset in the whole book. Pos counts from 0 within the line.
struct TRefHit {
  std::int64_t Line = -1;
  std::int64_t LineStart = 0;
  int Pos = 0;
};

// The lines of `data` by the rule, each with its start, cut to what is shown.
struct TRefLine {
  std::int64_t Start;
  std::string Text;
};

// A break at the very end opens no further line, yet an empty book still gives one empty line.
// With CR breaks and a joined LF, "a\r\n\r\nb\r\n" gives "a" at 0, "" at 3 and "b" at 5; after the
// last break p is 8, the size, and the loop ends.
std::vector<TRefLine> SplitLines(const std::string& data, const TSearchLines& rules) {
  std::vector<TRefLine> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t brk = data.find(rules.Break, start);
    const std::string text = data.substr(start, brk == std::string::npos ? std::string::npos : brk - start);
    lines.push_back(
        {static_cast<std::int64_t>(start), text.substr(0, static_cast<std::size_t>(rules.ShownChars))});
    if (brk == std::string::npos) break;
    std::size_t p = brk + 1;
    // An LF is swallowed only straight after a break; elsewhere in a CR-ruled book it stays in the
    // line's text.
    if (rules.LfJoinsBreak && p < data.size() && data[p] == '\n') ++p;
    if (p >= data.size()) break;
    start = p;
  }
  return lines;
}

// Folds its own copy of the pattern, so callers pass it as typed. An empty pattern matches
// nothing, and hit is left as it was when the result is false.
bool Reference(const std::vector<TRefLine>& lines, std::size_t from, std::string pattern, bool caseSensitive,
               TRefHit& hit) {
  if (pattern.empty()) return false;
  if (!caseSensitive) pattern = UpperText(pattern);
  for (std::size_t i = from; i < lines.size(); ++i) {
    const std::string text = caseSensitive ? lines[i].Text : UpperText(lines[i].Text);
    const std::size_t at = text.find(pattern);
    if (at != std::string::npos) {
      hit = {static_cast<std::int64_t>(i - from), lines[i].Start, static_cast<int>(at)};
      return true;
    }
  }
  return false;
}

// The reader keeps a reference to data and the bare pointer to the counter, so both must outlive
// it.
TScanRead ReadFrom(const std::string& data, int* reads = nullptr) {
  return [&data, reads](std::int64_t offset, char* into, std::size_t n) -> std::int64_t {
    if (reads != nullptr) ++*reads;
    const auto size = static_cast<std::int64_t>(data.size());
    // At or past the end this comes to 0 bytes, which means the end of the data; a negative count
    // is kept for errors.
    const std::int64_t got =
        std::max<std::int64_t>(0, std::min<std::int64_t>(static_cast<std::int64_t>(n), size - offset));
    std::memcpy(into, data.data() + offset, static_cast<std::size_t>(got));
    return got;
  };
}

// Random books of short and long lines, both cases of Latin and Cyrillic
// letters (ё and Ё among them), lone LFs and CRs; patterns both taken from
// the book and made up; every rule, tiny blocks of several sizes.
TEST(ScanForText, AgreesWithLineByLineOnRandomBooks) {
  // The fixed seed gives the same books on each run, so the book number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(1866);
  const std::vector<std::string> pieces = {"a",     "A",     "b",     " ",     "\n",
                                           "\r",    "\r\n",  Cp("р"), Cp("Р"), Cp("а"),
                                           Cp("А"), Cp("ё"), Cp("Ё"), Cp("я"), Cp("П")};
  for (int book = 0; book < 40; ++book) {
    std::string data;
    const int size = 200 + static_cast<int>(rng() % 3000);
    while (static_cast<int>(data.size()) < size) {
      // Runs of 200 to 499 letters push some lines past the shown limit, where the cut text of the
      // reference must hide a match from both sides.
      if (rng() % 60 == 0) data += std::string(200 + rng() % 300, 'a');
      data += pieces[rng() % pieces.size()];
    }
    for (const bool unix : {false, true}) {
      TSearchLines rules;
      // Under this rule a CR is ordinary text, so the same bytes make different lines and
      // different matches.
      if (unix) {
        rules.Break = '\n';
        rules.LfJoinsBreak = false;
      }
      const std::vector<TRefLine> lines = SplitLines(data, rules);
      std::vector<std::string> patterns = {"ab", "a a", Cp("рА"), Cp("ЁЁ"), Cp("ёa"), "aaaa", "A", Cp("я")};
      // Slices of the book may hold a break; no line contains such a pattern, and both sides must
      // then say there is no match. A slice near the end may come out shorter than asked but is
      // never empty, since at is below the size.
      for (int k = 0; k < 4; ++k) {
        const std::size_t at = rng() % data.size();
        patterns.push_back(data.substr(at, 1 + rng() % 6));
      }
      // First may be a single byte, shorter than most patterns, and may also be larger than Last.
      const TScanBlocks blocks{1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 300)};
      for (const std::string& pattern : patterns) {
        for (const bool cs : {true, false}) {
          for (std::size_t from = 0; from < lines.size(); from += 1 + rng() % 9) {
            TRefHit ref;
            const bool expected = Reference(lines, from, pattern, cs, ref);
            // The pattern is handed over already in upper case when case does not count, while
            // Reference above got it unfolded.
            TSearchPattern compiled(cs ? pattern : UpperText(pattern), cs, rules);
            TScanHit hit;
            const TScanResult r = ScanForText(compiled, ReadFrom(data), lines[from].Start,
                                              static_cast<std::int64_t>(data.size()), {}, hit, blocks);
            const std::string where = "book " + std::to_string(book) + (unix ? " unix" : " dos") + " from " +
                                      std::to_string(from) + " cs " + std::to_string(cs) + " blocks " +
                                      std::to_string(blocks.First) + "/" + std::to_string(blocks.Last);
            ASSERT_EQ(r, expected ? TScanResult::Found : TScanResult::NotFound) << where;
            if (!expected) continue;
            EXPECT_EQ(hit.Breaks, ref.Line) << where;
            EXPECT_EQ(hit.LineStart, ref.LineStart) << where;
            EXPECT_EQ(hit.Match.Pos, ref.Pos) << where;
            // These books hold one byte for each character, so a match covers as many bytes as the
            // pattern has.
            EXPECT_EQ(hit.Match.Len, static_cast<int>(pattern.size())) << where;
          }
        }
      }
    }
  }
}

// The same over books in the other encodings, with the characters they
// show as CP866 text of their own (dashes, quotes, the ellipsis, the
// no-break space) and bytes that are no character: the reference reads each
// line as the view shows it.
TEST(ScanForText, AgreesWithLineByLineInEveryEncoding) {
  std::mt19937 rng(1251);
  using enc::TEncoding;
  const std::vector<std::string> letters = {"a", "A", "b", " ", "x", "р", "Р", "а",
                                            "А", "ё", "Ё", "я", "П", "-", ".", "\""};
  const std::vector<std::string> utf8Extra = {"—", "«", "»", "…", "\xC2\xA0", "\xFF", "×"};
  for (const TEncoding e : {TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8}) {
    for (int book = 0; book < 12; ++book) {
      std::string data;
      const int size = 200 + static_cast<int>(rng() % 2500);
      while (static_cast<int>(data.size()) < size) {
        const unsigned pick = rng() % 40;
        if (pick == 0) {
          data += "\n";
        } else if (pick == 1) {
          data += "\r\n";
        } else if (pick == 2 && e == TEncoding::Utf8) {
          data += utf8Extra[rng() % utf8Extra.size()];
        } else if (pick == 3) {
          data += std::string(100 + rng() % 200, 'x');
        } else {
          data += *enc::EncodeFromCp866(e, Cp(letters[rng() % letters.size()]));
        }
      }
      for (const bool unix : {false, true}) {
        TSearchLines rules;
        rules.Encoding = e;
        if (unix) {
          rules.Break = '\n';
          rules.LfJoinsBreak = false;
        }
        // The lines stay whole here, because 100000 is far more than a book's size: the shown
        // limit counts characters, and cutting by bytes could split a UTF-8 letter. Splitting raw
        // bytes is sound, as CR and LF never occur inside a UTF-8 sequence.
        const std::vector<TRefLine> raw =
            SplitLines(data, TSearchLines{rules.Break, rules.LfJoinsBreak, TEncoding::Cp866, 100000, 0});
        TLineForm form;
        form.Encoding = e;
        std::vector<TShownLine> shown(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) ShapeLine(raw[i].Text, form, shown[i]);
        std::vector<std::string> patterns = {Cp("рА"), Cp("ЁЁ"), Cp("- \""), "...",
                                             "xx",     Cp("я"),  Cp("\" а")};
        for (int k = 0; k < 3; ++k) {
          const std::size_t line = rng() % shown.size();
          // An empty line has no position to pick, and the remainder by its size would divide by
          // zero.
          if (shown[line].Text.empty()) continue;
          const std::size_t at = rng() % shown[line].Text.size();
          // Taken from the shown text and not from the book's bytes, since patterns are CP866
          // whatever the book's encoding.
          patterns.push_back(shown[line].Text.substr(at, 1 + rng() % 5));
        }
        for (const std::string& pattern : patterns) {
          for (const bool cs : {true, false}) {
            const std::string wanted = cs ? pattern : UpperText(pattern);
            for (std::size_t from = 0; from < raw.size(); from += 1 + rng() % 5) {
              // The value raw.size() means no match so far; it also keeps the loop going until the
              // first matching line.
              std::size_t refLine = raw.size();
              std::size_t refAt = 0;
              for (std::size_t i = from; i < raw.size() && refLine == raw.size(); ++i) {
                const std::string text = cs ? shown[i].Text : UpperText(shown[i].Text);
                const std::size_t at = text.find(wanted);
                if (at != std::string::npos) {
                  refLine = i;
                  // The scanner gives positions in the line's own bytes, so the shown position is
                  // mapped back. In a UTF-8 line "ёя" the я is shown at 1 but starts at byte 2.
                  refAt = shown[i].SourceOf(at);
                }
              }
              TSearchPattern compiled(wanted, cs, rules);
              TScanHit hit;
              const TScanResult r = ScanForText(compiled, ReadFrom(data), raw[from].Start,
                                                static_cast<std::int64_t>(data.size()), {}, hit, {7, 64});
              const std::string where = std::string(enc::EncodingName(e)) + " book " + std::to_string(book) +
                                        (unix ? " unix" : " dos") + " from " + std::to_string(from) + " cs " +
                                        std::to_string(cs);
              ASSERT_EQ(r, refLine < raw.size() ? TScanResult::Found : TScanResult::NotFound) << where;
              if (refLine == raw.size()) continue;
              EXPECT_EQ(hit.Breaks, static_cast<std::int64_t>(refLine - from)) << where;
              EXPECT_EQ(hit.Match.Pos, static_cast<int>(refAt)) << where;
            }
          }
        }
      }
    }
  }
}

// The limits are tried from both sides: 256 characters can't fit a shown line and 255 can, and an
// LF rules a pattern out in Unix text but not in a DOS book.
TEST(ScanForText, PatternsNoLineCanHold) {
  const TSearchLines dos;
  TSearchLines unix;
  unix.Break = '\n';
  unix.LfJoinsBreak = false;
  struct TCase {
    const char* name;
    std::string text;
    const TSearchLines& rules;
  } const cases[] = {
      {"empty", "", dos},
      {"a CR in a DOS book", "a\rb", dos},
      {"an LF in Unix text", "a\nb", unix},
      {"longer than a shown line", std::string(256, 'a'), dos},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(TSearchPattern(c.text, true, c.rules).Possible()) << c.name;
  }
  EXPECT_TRUE(TSearchPattern("a\nb", true, dos).Possible()) << "a lone LF is part of a DOS line";
  EXPECT_TRUE(TSearchPattern(std::string(255, 'a'), true, dos).Possible());
}

TEST(ScanForText, StopsWhenThePollSaysSoAndReportsReadErrors) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "line " + std::to_string(i) + "\r\n";
  data += "needle\r\n";
  // The needle starts at byte 53890, so with blocks of at most 4096 bytes three polls come well
  // before it.
  const TScanBlocks blocks{1024, 4096};
  TSearchPattern pattern("needle", true, TSearchLines{});

  std::vector<std::int64_t> seen;
  TScanHit hit;
  // Returns true for the first two calls and false on the third; the count checked below also
  // proves that the scanner does not poll again after a refusal.
  const TScanPoll stopThird = [&seen](std::int64_t done) {
    seen.push_back(done);
    return seen.size() < 3;
  };
  EXPECT_EQ(
      ScanForText(pattern, ReadFrom(data), 0, static_cast<std::int64_t>(data.size()), stopThird, hit, blocks),
      TScanResult::Stopped);
  ASSERT_EQ(seen.size(), 3U);
  EXPECT_TRUE(seen[0] > 0 && seen[0] < seen[1] && seen[1] < seen[2]) << "the share done grows";

  const TScanPoll always = [](std::int64_t) { return true; };
  // The pattern object from the stopped scan is used again, so a scan must leave nothing in it
  // that changes the next one.
  ASSERT_EQ(
      ScanForText(pattern, ReadFrom(data), 0, static_cast<std::int64_t>(data.size()), always, hit, blocks),
      TScanResult::Found);
  EXPECT_EQ(hit.Breaks, 5000);

  // Reads starting beyond byte 10000 fail, well before the needle, so the scan must report the
  // error and not a plain miss.
  const TScanRead failing = [&data](std::int64_t offset, char* into, std::size_t n) -> std::int64_t {
    if (offset > 10000) return -1;
    return ReadFrom(data)(offset, into, n);
  };
  EXPECT_EQ(ScanForText(pattern, failing, 0, static_cast<std::int64_t>(data.size()), {}, hit, blocks),
            TScanResult::ReadError);
  // A file that got shorter than its size said ends where it ends.
  EXPECT_EQ(ScanForText(pattern, ReadFrom(data), 0, static_cast<std::int64_t>(data.size()) + 100000, {}, hit,
                        blocks),
            TScanResult::Found);
}

TEST(ScanForText, ReadsLittleForAMatchNearTheStart) {
  std::string data = "needle\r\n";
  for (int i = 0; i < 100000; ++i) data += "line " + std::to_string(i) + "\r\n";
  TSearchPattern pattern("needle", true, TSearchLines{});
  int reads = 0;
  TScanHit hit;
  ASSERT_EQ(ScanForText(pattern, ReadFrom(data, &reads), 0, static_cast<std::int64_t>(data.size()), {}, hit),
            TScanResult::Found);
  // The book is over a megabyte, but the match lies in its first bytes, so the first block must
  // settle the search with no reading ahead.
  EXPECT_EQ(reads, 1);
}

}  // namespace
