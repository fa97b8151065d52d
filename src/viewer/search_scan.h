// The scanner behind a search. A book's bytes are read in large blocks;
// candidates are found there by one or two bytes of the pattern at a time,
// many bytes per step, and only a line that holds a candidate is looked at
// as the reader sees it: its shown text decoded, folded and searched. So the
// result is exactly that of reading line by line, at the speed of memory.
//
// Positions are file offsets. Lines follow the book's break rule: a CR ends
// a line and an LF right after it belongs to the break, or, in Unix text, an
// LF ends a line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/encoding.h"

// The capitals of code page 866 (a..z, а..п, р..я; ё, Ё and every other
// byte as they are), as a table so that folding has no branch per byte.
extern const std::array<unsigned char, 256> kCp866Capitals;

// The line rules of a book, and how its bytes are shown.
struct TSearchLines {
  char Break = '\r';         // the byte that ends a line
  bool LfJoinsBreak = true;  // an LF right after a CR belongs to the break
  enc::TEncoding Encoding = enc::TEncoding::Cp866;
  int ShownChars = 255;  // a line shows its first ShownChars characters
  int SkipAtStart = 0;   // bytes at the very start of the file not shown (a byte-order mark)
};

struct TLineMatch {
  int Pos = 0;  // bytes from the line's start to the match
  int Len = 0;  // bytes the match takes
};

class TSearchPattern {
 public:
  // `text` is CP866, folded to capitals when !caseSensitive. With yoAsYe,
  // ё and е (Ё and Е) are one letter, in the text and in the lines.
  TSearchPattern(std::string_view text, bool caseSensitive, const TSearchLines& lines, bool yoAsYe = false);

  // False when no line can hold the text: empty, longer than a shown line,
  // holding a break, or with a character the encoding lacks.
  bool Possible() const { return possible_; }
  const TSearchLines& Lines() const { return lines_; }
  // Chooses the candidate bytes by how rare they are in `sample`.
  void ChooseAnchors(std::string_view sample);

  // The first match in the shown text of a line whose leading bytes (up to
  // its break, at most ShownBytes()) are `line`; the first `skip` of them
  // are not shown.
  std::optional<TLineMatch> MatchLine(std::string_view line, int skip = 0) const;
  // The most bytes of a line that its shown text can take.
  int ShownBytes() const { return shownBytes_; }

  // The candidate test: one or two byte positions, each allowed two values.
  struct TAnchor {
    int Offset = 0;               // from the first anchor byte
    std::array<char, 2> Bytes{};  // the byte in either case
  };
  bool EveryLine() const { return everyLine_; }
  const TAnchor& First() const { return first_; }
  const TAnchor& Second() const { return second_; }
  // The most bytes a match can take before its first anchor byte.
  int AnchorLead() const { return anchorLead_; }
  // Bytes from the first anchor byte to the end of the second.
  int AnchorSpan() const { return second_.Offset + 1; }

 private:
  // Per byte of a run of characters whose forms have a fixed length: the
  // values it may take.
  struct TRunByte {
    int Offset;  // bytes from the match's start, when the run's lead is fixed
    std::array<char, 2> Bytes;
  };
  struct TRun {
    int Lead = 0;  // the most bytes a match takes before the run
    std::vector<TRunByte> Bytes;
  };

  void Fold(std::string& s) const;

  TSearchLines lines_;
  const std::array<unsigned char, 256>* fold_ = nullptr;  // null: the bytes as they are
  std::string folded_;                                    // the text as a folded line holds it
  bool possible_ = true;
  int shownBytes_ = 0;
  std::vector<TRun> runs_;
  bool everyLine_ = false;
  TAnchor first_;
  TAnchor second_;
  int anchorLead_ = 0;
};

// Reads up to n bytes at a file offset; fewer only at the end, -1 on error.
using TScanRead = std::function<std::int64_t(std::int64_t offset, char* into, std::size_t n)>;
// Asked between blocks with the bytes looked at so far; false stops the scan.
using TScanPoll = std::function<bool(std::int64_t done)>;

enum class TScanResult : std::uint8_t { Found, NotFound, Stopped, ReadError };

struct TScanHit {
  std::int64_t LineStart = 0;  // file offset of the matching line
  std::int64_t Breaks = 0;     // line breaks between `from` and that line
  TLineMatch Match;
};

// The sizes of the reads: small first, so that a match near the start (Find
// next in a book of many matches) reads little, then large, so that a long
// run costs few calls. Tests make them tiny to reach every block edge.
struct TScanBlocks {
  int First = 64 * 1024;
  int Last = 1024 * 1024;
};

// Looks from `from`, which starts a line, up to `end` for the first line
// whose shown text holds the pattern. `pattern` gets its anchors here.
TScanResult ScanForText(TSearchPattern& pattern, const TScanRead& read, std::int64_t from, std::int64_t end,
                        const TScanPoll& poll, TScanHit& hit, TScanBlocks blocks = {});

// Given every matching line in turn with the bytes of it the pattern was
// looked for in (its shown part); false stops the scan.
using TScanEach = std::function<bool(const TScanHit& hit, std::string_view line)>;
// Gives every line from `from` up to `end` whose shown text holds the
// pattern, in order, each hit's Breaks counted from `from`. NotFound once
// the end is reached, Stopped when `each` or the poll said stop. At the end,
// `breaks` (when given) is the number of line breaks in [from, end); a
// pattern no line can hold counts none.
TScanResult ScanForEach(TSearchPattern& pattern, const TScanRead& read, std::int64_t from, std::int64_t end,
                        const TScanPoll& poll, const TScanEach& each, std::int64_t* breaks = nullptr,
                        TScanBlocks blocks = {});
