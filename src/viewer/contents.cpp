/*
 * Turns a book's headings into what the contents list needs: the heading for a line, indented
 * rows, and CP866 copies of headings a structured book supplies.
 */
#include "viewer/contents.h"

#include <algorithm>

#include "viewer/heading_rules.h"

int HeadingOfLine(const std::vector<THeading>& headings, std::int32_t top) {
  if (headings.empty()) return -1;
  const auto after = std::upper_bound(headings.begin(), headings.end(), top,
                                      [](std::int32_t line, const THeading& h) { return line < h.Line; });
  return after == headings.begin() ? 0 : static_cast<int>(after - headings.begin()) - 1;
}

std::vector<TListRow> ContentsRows(const std::vector<THeading>& headings) {
  // Levels the book has, highest first: a book of chapters alone shows
  // them unindented.
  std::vector<int> levels;
  levels.reserve(headings.size());
  for (const THeading& h : headings) levels.push_back(h.Level);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::vector<TListRow> rows;
  rows.reserve(headings.size());
  for (const THeading& h : headings) {
    // Depth is the rank among the levels present: with levels 1 and 3 only, level 3 is indented by
    // two blanks, not four.
    const auto depth = std::lower_bound(levels.begin(), levels.end(), h.Level) - levels.begin();
    rows.push_back(TListRow{std::string(static_cast<std::size_t>(2 * depth), ' ') + h.Text, h.Line, 0, 0});
  }
  return rows;
}

std::vector<THeading> GivenHeadings(const std::vector<formats::THeading>& made) {
  std::vector<THeading> out;
  out.reserve(made.size());
  for (const formats::THeading& h : made) {
    std::string text;
    enc::DecodeToCp866(enc::TEncoding::Utf8, h.Text, text, nullptr);
    // Trimmed after decoding, because TrimBlanks knows blanks as CP866 bytes.
    out.push_back(THeading{h.Line, h.Level, std::string(TrimBlanks(text))});
  }
  return out;
}
