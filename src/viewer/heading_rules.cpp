/*
 * Decides from one line of CP866 text whether it is a heading, and at what level. HeadingLevel
 * trims the line and then tries the rules from the most specific to the loosest: a chapter word
 * with what follows it, a number alone, and a line wholly in capitals. The chapter rule splits the
 * line into runs of letters or digits and compares them, in capitals, with the word tables. The
 * functions share no changing state, and one byte is one character throughout.
 */
#include "viewer/heading_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/text/cp866.h"

namespace {

// The no-break space of CP866.
constexpr auto kNoBreakSpace = static_cast<char>(0xFF);

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == kNoBreakSpace; }

bool IsCapital(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 0x80 && b <= 0x9F) || b == 0xF0 || b == 0xF2 || b == 0xF4 ||
         b == 0xF6;
}
// Small Cyrillic letters lie in two runs in CP866, with the box-drawing characters between them.
bool IsSmall(std::uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 0xA0 && b <= 0xAF) || (b >= 0xE0 && b <= 0xEF) || b == 0xF1 ||
         b == 0xF3 || b == 0xF5 || b == 0xF7;
}
bool IsLetter(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would miss the ranges without this
  // cast.
  const auto b = static_cast<std::uint8_t>(c);
  return IsCapital(b) || IsSmall(b);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Capitals, ё as Ё, so that words compare in any case.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const auto b = static_cast<std::uint8_t>(c);
    c = static_cast<char>(b == 0xF1 ? 0xF0 : cp866::UpperLetter(b));
  }
  return out;
}

struct TChapterWord {
  std::string_view Word;  // in capitals
  THeadingLevel Level;
};

// Words are compared whole and after Upper, so an entry not written in capitals would never match.
constexpr std::array kChapterWords = {
    TChapterWord{"ЧАСТЬ"_866, kPartLevel},
    TChapterWord{"КНИГА"_866, kPartLevel},
    TChapterWord{"ТОМ"_866, kPartLevel},
    TChapterWord{"PART", kPartLevel},
    TChapterWord{"BOOK", kPartLevel},
    TChapterWord{"ГЛАВА"_866, kChapterLevel},
    TChapterWord{"CHAPTER", kChapterLevel},
    TChapterWord{"РАЗДЕЛ"_866, kOtherLevel},
    TChapterWord{"ПРОЛОГ"_866, kOtherLevel},
    TChapterWord{"ЭПИЛОГ"_866, kOtherLevel},
    TChapterWord{"ПРЕДИСЛОВИЕ"_866, kOtherLevel},
    TChapterWord{"ПОСЛЕСЛОВИЕ"_866, kOtherLevel},
    TChapterWord{"ВВЕДЕНИЕ"_866, kOtherLevel},
    TChapterWord{"ЗАКЛЮЧЕНИЕ"_866, kOtherLevel},
    TChapterWord{"ПРИЛОЖЕНИЕ"_866, kOtherLevel},
    TChapterWord{"PROLOGUE", kOtherLevel},
    TChapterWord{"EPILOGUE", kOtherLevel},
    TChapterWord{"PREFACE", kOtherLevel},
    TChapterWord{"INTRODUCTION", kOtherLevel},
    TChapterWord{"APPENDIX", kOtherLevel},
};

// Russian ordinals are a stem and an ending: ПЕРВ-АЯ, ТРЕТ-ЬЯ, ПОСЛЕДН-ЯЯ.
constexpr std::array kOrdinalStems = {
    "ПЕРВ"_866,      "ВТОР"_866,        "ТРЕТ"_866,      "ЧЕТВЕРТ"_866,     "ЧЕТВЁРТ"_866,
    "ПЯТ"_866,       "ШЕСТ"_866,        "СЕДЬМ"_866,     "ВОСЬМ"_866,       "ДЕВЯТ"_866,
    "ДЕСЯТ"_866,     "ОДИННАДЦАТ"_866,  "ДВЕНАДЦАТ"_866, "ТРИНАДЦАТ"_866,   "ЧЕТЫРНАДЦАТ"_866,
    "ПЯТНАДЦАТ"_866, "ШЕСТНАДЦАТ"_866,  "СЕМНАДЦАТ"_866, "ВОСЕМНАДЦАТ"_866, "ДЕВЯТНАДЦАТ"_866,
    "ДВАДЦАТ"_866,   "ТРИДЦАТ"_866,     "СОРОКОВ"_866,   "ПЯТИДЕСЯТ"_866,   "ШЕСТИДЕСЯТ"_866,
    "СЕМИДЕСЯТ"_866, "ВОСЬМИДЕСЯТ"_866, "ДЕВЯНОСТ"_866,  "СОТ"_866,         "ПОСЛЕДН"_866,
};
// What is left after the stem must equal one of these exactly: ПЕРВАЯ is ПЕРВ and АЯ.
constexpr std::array kOrdinalEndings = {"АЯ"_866, "ЫЙ"_866, "ОЙ"_866, "ОЕ"_866, "ИЙ"_866,
                                        "ЬЯ"_866, "ЬЕ"_866, "ЯЯ"_866, "ЕЕ"_866};
// Whole words: the tens that begin a compound ordinal (двадцать первая),
// and the English numbers.
constexpr std::array kNumberWords = {"ДВАДЦАТЬ"_866,
                                     "ТРИДЦАТЬ"_866,
                                     "СОРОК"_866,
                                     "ПЯТЬДЕСЯТ"_866,
                                     "ШЕСТЬДЕСЯТ"_866,
                                     "СЕМЬДЕСЯТ"_866,
                                     "ВОСЕМЬДЕСЯТ"_866,
                                     "ДЕВЯНОСТО"_866,
                                     std::string_view("ONE"),
                                     std::string_view("TWO"),
                                     std::string_view("THREE"),
                                     std::string_view("FOUR"),
                                     std::string_view("FIVE"),
                                     std::string_view("SIX"),
                                     std::string_view("SEVEN"),
                                     std::string_view("EIGHT"),
                                     std::string_view("NINE"),
                                     std::string_view("TEN"),
                                     std::string_view("ELEVEN"),
                                     std::string_view("TWELVE"),
                                     std::string_view("TWENTY"),
                                     std::string_view("THIRTY"),
                                     std::string_view("FIRST"),
                                     std::string_view("SECOND"),
                                     std::string_view("THIRD"),
                                     std::string_view("FOURTH"),
                                     std::string_view("FIFTH"),
                                     std::string_view("SIXTH"),
                                     std::string_view("SEVENTH"),
                                     std::string_view("EIGHTH"),
                                     std::string_view("NINTH"),
                                     std::string_view("TENTH"),
                                     std::string_view("LAST")};

// Checks the letters but not their order, so IIII passes too. Small letters fail unless the caller
// has raised them.
bool IsRoman(std::string_view upper) {
  return !upper.empty() && upper.find_first_not_of("IVXLCDM") == std::string_view::npos;
}

bool IsNumberWord(std::string_view token) {
  const std::string upper = Upper(token);
  if (IsRoman(upper)) return true;
  // Tests the token as written, not its capitals, so a small "а" after the chapter word is no
  // number.
  if (token.size() == 1 && IsCapital(static_cast<std::uint8_t>(token[0]))) return true;  // Приложение А
  if (std::find(kNumberWords.begin(), kNumberWords.end(), upper) != kNumberWords.end()) return true;
  const std::string_view u(upper);
  // A stem may begin a longer one, so a wrong ending must not stop the search: ПЯТНАДЦАТАЯ first
  // meets ПЯТ, which leaves НАДЦАТАЯ, and matches only at ПЯТНАДЦАТ.
  for (std::string_view stem : kOrdinalStems) {
    if (!u.starts_with(stem)) continue;
    const std::string_view ending = u.substr(stem.size());
    if (std::find(kOrdinalEndings.begin(), kOrdinalEndings.end(), ending) != kOrdinalEndings.end())
      return true;
  }
  return false;
}

// Looks at the last byte only, so the text must already be trimmed.
bool EndsSentence(std::string_view text) {
  return !text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?');
}

std::string_view LeadingRun(std::string_view text, bool (*in)(char)) {
  std::size_t n = 0;
  while (n < text.size() && in(text[n])) ++n;
  return text.substr(0, n);
}

// A number alone: digits or a Roman number in capitals, perhaps with a
// full stop.
bool IsNumberAlone(std::string_view text) {
  // Only one full stop is dropped: "12." passes, "12.." does not.
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (text.empty()) return false;
  // Up to four digits count, so "1999" is a heading and "12345" is not.
  if (LeadingRun(text, IsDigit).size() == text.size()) return text.size() <= 4;
  return IsRoman(text);
}

// Expects trimmed text. A kNoHeading from here is not final, since HeadingLevel goes on to its
// other rules.
THeadingLevel ChapterWordLevel(std::string_view text) {
  const std::string_view word = LeadingRun(text, IsLetter);
  if (word.empty()) return kNoHeading;
  const std::string upper = Upper(word);
  const auto* found = std::find_if(kChapterWords.begin(), kChapterWords.end(),
                                   [&](const TChapterWord& w) { return w.Word == upper; });
  if (found == kChapterWords.end()) return kNoHeading;
  const std::string_view rest = TrimBlanks(text.substr(word.size()));
  // Also true for an empty rest, so the code below may read rest[0].
  if (rest.find_first_not_of(".:") == std::string_view::npos) return found->Level;  // the word alone
  const std::string_view digits = LeadingRun(rest, IsDigit);
  // Nothing after the digits is checked: "Глава 3. Он ушёл." is a heading although it ends a
  // sentence.
  if (!digits.empty()) return found->Level;
  const std::string_view token = LeadingRun(rest, IsLetter);
  if (!token.empty()) {
    // A number word then anything, a title: "Глава первая. Утро".
    const char after = rest.size() > token.size() ? rest[token.size()] : ' ';
    // "Часть людей ушла" stops here, as ЛЮДЕЙ is no number word. A digit right after the token, as
    // in "Глава X2", refuses the line too.
    return !IsLetter(after) && !IsDigit(after) && IsNumberWord(token) ? found->Level : kNoHeading;
  }
  // A separator and a title that ends no sentence: "Пролог. Утро в деревне",
  // not "Книга - лучший друг.".
  if (rest[0] == '.' || rest[0] == ':' || rest[0] == '-')
    return EndsSentence(rest) ? kNoHeading : found->Level;
  return kNoHeading;
}

}  // namespace

// The result points into the caller's bytes and must not outlive them.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

THeadingLevel HeadingLevel(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || static_cast<int>(text.size()) > kHeadingMaxChars) return kNoHeading;
  if (text.find_first_not_of("* ") == std::string_view::npos) return kNoHeading;  // * * *
  // Goes before the capitals rule, which would give "ГЛАВА 2" kOtherLevel instead of
  // kChapterLevel.
  if (const THeadingLevel level = ChapterWordLevel(text); level != kNoHeading) return level;
  // Must also precede the capitals rule: that one refuses "XII." for its full stop and "12" for
  // having no letter.
  if (IsNumberAlone(text)) return kOtherLevel;
  bool letter = false;
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    // One small letter is enough to refuse the line; digits and punctuation are passed over.
    if (IsSmall(b)) return kNoHeading;
    letter = letter || IsCapital(b);
  }
  // "1941 - 1945" fails for want of a letter, "КОНЕЦ!" for its sentence end.
  return letter && !EndsSentence(text) ? kOtherLevel : kNoHeading;
}
