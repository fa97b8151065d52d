/*
 * Turns a line's raw bytes into the cells a view shows, and maps byte ranges back onto those
 * cells. ShapeLine records in Source which raw byte each cell came from, and CellsOf searches
 * those offsets.
 */
#include "viewer/shown_line.h"

#include <algorithm>

namespace {

constexpr int kTabStop = 8;

// Cuts the cells after the first maxChars characters.
void CutToChars(TShownLine& out, int maxChars) {
  if (out.Source.empty()) {
    if (out.Text.size() > static_cast<std::size_t>(maxChars))
      out.Text.resize(static_cast<std::size_t>(maxChars));
    return;
  }
  int chars = 0;
  for (std::size_t c = 0; c < out.Text.size(); ++c) {
    // Cells of one character share a source: with sources 0, 0, 0, 3 and a limit of 1, the cut
    // falls at cell 3.
    if (c == 0 || out.Source[c] != out.Source[c - 1]) ++chars;
    if (chars > maxChars) {
      out.Text.resize(c);
      out.Source.resize(c);
      return;
    }
  }
}

void ExpandTabs(TShownLine& out) {
  if (out.Text.find('\t') == std::string::npos) return;
  TShownLine wide;
  wide.Text.reserve(out.Text.size() + kTabStop);
  wide.Source.reserve(out.Text.size() + kTabStop);
  for (std::size_t c = 0; c < out.Text.size(); ++c) {
    const std::uint32_t from = static_cast<std::uint32_t>(out.SourceOf(c));
    if (out.Text[c] != '\t') {
      wide.Text += out.Text[c];
      wide.Source.push_back(from);
      continue;
    }
    // A tab gives at least one space: at column 3 it gives five, at column 8 eight.
    do {
      wide.Text += ' ';
      wide.Source.push_back(from);
    } while (wide.Text.size() % kTabStop != 0);
  }
  out = std::move(wide);
}

}  // namespace

void ShapeLine(std::string_view raw, const TLineForm& form, TShownLine& out, std::size_t skip) {
  out.Text.clear();
  out.Source.clear();
  skip = std::min(skip, raw.size());
  const std::string_view shown = raw.substr(skip);
  if (form.Encoding == enc::TEncoding::Cp866 && skip == 0) {
    // The usual case costs a copy: cell c shows byte c.
    out.Text.assign(shown.substr(0, static_cast<std::size_t>(std::max(form.MaxChars, 0))));
  } else {
    enc::DecodeToCp866(form.Encoding, shown, out.Text, &out.Source);
    for (auto& s : out.Source) s += static_cast<std::uint32_t>(skip);
    CutToChars(out, std::max(form.MaxChars, 0));
  }
  // Tabs grow after the cut, so each counts as one character toward MaxChars.
  if (form.ExpandTabs) ExpandTabs(out);
}

// Relies on sources that never decrease along the line. With sources 0, 0, 0, 3, 4, offset 3 and
// length 1 give First 3 and End 4; a zero length gives an empty range.
TCellRange CellsOf(const TShownLine& line, std::size_t offset, std::size_t length) {
  const std::size_t end = offset + length;
  TCellRange r;
  const std::size_t cells = line.Text.size();
  std::size_t c = 0;
  while (c < cells && line.SourceOf(c) < offset) ++c;
  r.First = static_cast<int>(c);
  while (c < cells && line.SourceOf(c) < end) ++c;
  r.End = static_cast<int>(c);
  return r;
}
