// A book line as the screen shows it: the line's bytes in the book's
// encoding turned into CP866 cells, tabs of a Unix text expanded to the next
// column that is a multiple of 8, and for every cell the byte of the line
// its character starts at, so that a match found in the book's own bytes is
// highlighted on the cells that show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/encoding.h"

struct TShownLine {
  std::string Text;  // the cells, CP866
  // Source[c] is the byte of the line where the character shown in cell c
  // starts; empty when cell c shows byte c (a CP866 line without tabs).
  std::vector<std::uint32_t> Source;

  std::size_t SourceOf(std::size_t cell) const { return Source.empty() ? cell : Source[cell]; }
};

struct TLineForm {
  enc::TEncoding Encoding = enc::TEncoding::Cp866;
  bool ExpandTabs = false;  // any book but a CP866 one with CR breaks
  // The most characters shown (a tab is one, and so is a character shown as
  // several cells); the rest of a longer line is not shown.
  int MaxChars = 255;
};

// The cells of `raw`, the bytes of one line without its break. The first
// `skip` bytes (a byte-order mark) are not shown; Source still counts them.
void ShapeLine(std::string_view raw, const TLineForm& form, TShownLine& out, std::size_t skip = 0);

struct TCellRange {
  int First = 0;  // the first cell
  int End = 0;    // past the last cell; First == End when nothing of it is shown
};

// The cells that show the bytes [offset, offset + length) of the line.
TCellRange CellsOf(const TShownLine& line, std::size_t offset, std::size_t length);
