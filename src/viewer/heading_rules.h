// What makes a line of a plain-text book a heading of its contents, given
// the line as the view shows it (CP866 text). Whether the lines around it
// are empty is the finder's part (text_headings.h); these rules look at the
// line alone.
//
// A heading is at most kHeadingMaxChars characters of text (leading and
// trailing blanks do not count) that either begins with a chapter word
// (Глава, Часть, Chapter, ... in any case) alone, followed by a number
// (Arabic, Roman, a Russian or English number word, a single capital
// letter) and anything, or followed by a separator and a title that ends no
// sentence; or is a Roman or Arabic number alone ("IV", "12.", "XII."); or
// is wholly in capitals with at least one letter and no sentence end. A
// line of asterisks ("* * *") never is.
#pragma once

#include <string_view>

inline constexpr int kHeadingMaxChars = 80;

// Levels: Часть, Книга, Том, Part, Book above Глава, Chapter above the rest.
enum THeadingLevel : int {
  kNoHeading = 0,
  kPartLevel = 1,
  kChapterLevel = 2,
  kOtherLevel = 3,
};

// The level of a line's text, or kNoHeading.
THeadingLevel HeadingLevel(std::string_view text);

// The text without leading and trailing blanks (spaces, tabs, the no-break
// space).
std::string_view TrimBlanks(std::string_view text);
