/*
 * Gathers text into one open line and moves it to the finished text when that line ends, counting
 * lines as it goes. Blanks and block edges are kept as pending flags and written when more text
 * follows, so runs of them collapse to one. Headings take the number and text of the lines ended
 * between BeginHeading and EndHeading. Finish comes last, as it moves the text and headings into
 * the book.
 */
#include "formats/text_builder.h"

namespace formats {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parts of a heading of several lines ("Глава первая", "Начало") are read as
// one: a full stop between them unless the first already ends a phrase.
void JoinHeadingPart(std::string& heading, std::string_view part) {
  if (!heading.empty()) {
    const char last = heading.back();
    // The ellipsis takes several bytes in UTF-8, so it is compared as a string, not through the
    // last char.
    const bool ended = last == '.' || last == '!' || last == '?' || last == ':' || last == ';' ||
                       std::string_view(heading).ends_with("…");
    heading += ended ? " " : ". ";
  }
  heading += part;
}

}  // namespace

void TTextBuilder::Append(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      if (!line_.empty()) spacePending_ = true;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (line_.empty()) {
      // The indent is fixed by the line's first word; a later Indent or Unindent affects the next
      // line.
      lineIndented_ = indent_ > 0;
    } else if (spacePending_) {
      line_ += ' ';
    }
    spacePending_ = false;
    line_.append(text.substr(i, end - i));
    i = end;
  }
}

void TTextBuilder::AppendPreformatted(std::string_view text) {
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (line_.empty()) {
        // An empty line of a preformatted block is kept as one.
        FlushPending();
        text_ += '\n';
        ++lines_;
      } else {
        EndLine();
      }
      continue;
    }
    if (line_.empty()) lineIndented_ = indent_ > 0;
    line_ += c;
  }
  spacePending_ = false;
}

void TTextBuilder::FlushPending() {
  // At the start of the text the break is dropped without a blank line.
  if (breakPending_ && lines_ > 0) {
    text_ += '\n';
    ++lines_;
  }
  breakPending_ = false;
}

void TTextBuilder::EndLine() {
  spacePending_ = false;
  if (line_.empty()) return;
  FlushPending();
  if (inHeading_) {
    // Taken after FlushPending, so the number is that of the heading's own line, not of the blank
    // before it.
    if (headingLine_ < 0) headingLine_ = lines_;
    JoinHeadingPart(headingText_, line_);
  }
  if (lineIndented_) text_ += kIndent;
  text_ += line_;
  text_ += '\n';
  ++lines_;
  line_.clear();
}

void TTextBuilder::AppendLines(std::string_view lines) {
  if (lines.empty()) return;
  Break();
  FlushPending();
  text_ += lines;
  if (text_.back() != '\n') text_ += '\n';
  for (const char c : lines)
    if (c == '\n') ++lines_;
  // An unended last line counts too: "a\n\nb" has two LFs and makes three lines.
  if (lines.back() != '\n') ++lines_;
  breakPending_ = true;
}

void TTextBuilder::Break() {
  EndLine();
  breakPending_ = true;
}

std::int32_t TTextBuilder::NextLine() const { return lines_ + (breakPending_ && lines_ > 0 ? 1 : 0); }

void TTextBuilder::BeginHeading(int level) {
  if (inHeading_) EndHeading();
  Break();
  inHeading_ = true;
  headingLevel_ = level;
  headingLine_ = -1;
  headingText_.clear();
}

void TTextBuilder::EndHeading() {
  if (!inHeading_) return;
  EndLine();
  inHeading_ = false;
  // A heading that got no text still has line -1 and is not recorded.
  if (headingLine_ >= 0) headings_.push_back({headingLine_, headingLevel_, std::move(headingText_)});
  headingText_.clear();
  Break();
}

void TTextBuilder::Heading(std::string_view text, int level) {
  BeginHeading(level);
  Append(text);
  EndHeading();
}

void TTextBuilder::Finish(bool damaged, TMadeBook& book) {
  if (inHeading_) EndHeading();
  // A break still pending here is not written, so it leaves no blank line at the end.
  EndLine();
  if (damaged && lines_ > 0) {
    text_ += '\n';
    text_ += kDamagedLine;
    text_ += '\n';
    lines_ += 2;
  }
  book.Text = std::move(text_);
  book.Headings = std::move(headings_);
  book.Damaged = damaged;
  text_.clear();
  headings_.clear();
}

std::string Collapsed(std::string_view text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Blanks before the first character are forgotten, and those at the end are never written.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace formats
