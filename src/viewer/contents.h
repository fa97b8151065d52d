// The contents of a book (F2): its headings, found once in the text (or
// given by a structured book) and kept while the book is open, and the
// list the contents dialog shows of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/made_book.h"
#include "platform/text/encoding.h"
#include "viewer/match_list.h"
#include "viewer/text_headings.h"

struct TBookContents {
  bool Known = false;    // the headings were looked for
  bool Partial = false;  // the looking was stopped before the end
  std::vector<THeading> Headings;
  // What they were found in: another size, line count or encoding is
  // another text, whose headings are found again.
  std::int64_t FileSize = -1;
  std::int32_t TotalLines = -1;
  enc::TEncoding Encoding = enc::TEncoding::Cp866;
};

// The headings a structured book gives of itself, as the contents shows
// them: their texts as the view shows UTF-8 (CP866 cells), without the
// blanks around them.
std::vector<THeading> GivenHeadings(const std::vector<formats::THeading>& made);

// The heading that holds book line `top`: the last one at or before it, the
// first when none is; -1 without headings.
int HeadingOfLine(const std::vector<THeading>& headings, std::int32_t top);

// The list's rows: each heading indented by two blanks a level below the
// highest level the book has.
std::vector<TListRow> ContentsRows(const std::vector<THeading>& headings);
