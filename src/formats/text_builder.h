// The shape of a made text, shared by every format: lines of paragraphs,
// single blank lines between blocks, indented lines, headings. Readers of a
// format say what they meet (text, the end of a paragraph, a block's edge);
// the builder decides the lines, so every format gets the same layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/made_book.h"

namespace formats {

class TTextBuilder {
 public:
  // Lines start with four blanks while indented (poems, epigraphs, quotes);
  // nesting does not indent further.
  static constexpr std::string_view kIndent = "    ";

  // Text inside a paragraph (UTF-8): runs of blanks, tabs, CRs and LFs are
  // one blank, and none begins or ends a line.
  void Append(std::string_view text);
  // Text of preformatted blocks: blanks and tabs kept, each LF ends a line,
  // CRs dropped.
  void AppendPreformatted(std::string_view text);
  // Ends the current line when it holds text.
  void EndLine();
  // A block's edge: ends the line, and a blank line comes before the next
  // line (never at the start of the text, never two in a row).
  void Break();

  // The line being made (and those after it, until the next Break) become
  // a block: a blank line before it, as Break would have given.
  void BreakBeforeLine() { breakPending_ = true; }

  void Indent() { ++indent_; }
  void Unindent() {
    if (indent_ > 0) --indent_;
  }

  // Between BeginHeading and EndHeading the lines made are a heading: a
  // blank line before and after, and a THeading of their text.
  void BeginHeading(int level);
  void EndHeading();
  // A heading of one line given whole.
  void Heading(std::string_view text, int level);

  // Lines already made elsewhere (LF after each, "" for a blank line), put
  // here as they are, as a block of their own.
  void AppendLines(std::string_view lines);

  // Whether the current line has text yet.
  bool LineOpen() const { return !line_.empty(); }
  // The book line that the next line of text will have.
  std::int32_t NextLine() const;
  std::size_t Size() const { return text_.size() + line_.size(); }
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }

  // Ends the text (a damaged one with kDamagedLine) and moves it out.
  void Finish(bool damaged, TMadeBook& book);

 private:
  void FlushPending();

  std::string text_;
  std::string line_;  // the current line, without its indent
  std::int32_t lines_ = 0;
  bool spacePending_ = false;
  bool breakPending_ = false;
  int indent_ = 0;
  bool lineIndented_ = false;
  // The heading being made, and the ones done.
  bool inHeading_ = false;
  int headingLevel_ = 0;
  std::int32_t headingLine_ = -1;
  std::string headingText_;
  std::vector<THeading> headings_;
};

// A text from the book with its blanks collapsed to one, none at the ends.
std::string Collapsed(std::string_view text);

}  // namespace formats
