// Finding the headings of a plain-text book: one sequential read of the
// file, line by line, after the counting pass. A line is a heading when the
// line before it is empty (or it is the book's first), the line after it is
// empty (or it is the last), and its text passes the rules of
// heading_rules.h. An empty line holds nothing but blanks. Lines follow the
// pager's break rule, and each is looked at as the view shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/shown_line.h"

class TPager;
class TWorkPoll;

struct THeading {
  std::int32_t Line = 0;  // book line, from 0
  int Level = 0;          // 1 the highest
  std::string Text;       // CP866, without the blanks around it
};

// Long reads: a book is read in few calls, and each block is marked for
// its empty lines in one go before they are looked at. Tests make it tiny
// to reach every block edge.
inline constexpr std::size_t kHeadingBlock = 1 << 20;

// Appends the book's headings in book order. False when the poll stopped
// the work or a read failed; what was found up to there is kept.
bool FindTextHeadings(TPager& pager, const TLineForm& form, std::vector<THeading>& out,
                      TWorkPoll* poll = nullptr, std::size_t block = kHeadingBlock);
