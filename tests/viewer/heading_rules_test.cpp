// The heading rules on a line alone: each rule with lines beside it that
// only look like headings, and the levels.
#include "viewer/heading_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp866.h"

namespace {

TEST(HeadingRules, EachRuleAndItsLookalikes) {
  struct TCase {
    const char* line;  // UTF-8
    int level;         // 0: no heading
  };
  const TCase cases[] = {
      // A chapter word alone, with a number, or with a separated title.
      {"Глава 1", 2},
      {"ГЛАВА ПЕРВАЯ", 2},
      {"глава двадцать первая", 2},
      {"Глава третья. Бал", 2},
      {"Глава XII. Бал у Ростовых", 2},
      {"Chapter 12", 2},
      {"CHAPTER ONE", 2},
      {"Часть вторая", 1},
      {"Книга 3", 1},
      {"Том I", 1},
      {"Part Two", 1},
      {"BOOK IV", 1},
      {"Пролог", 3},
      {"Эпилог.", 3},
      {"Пролог. Утро в деревне", 3},
      {"Предисловие", 3},
      {"Введение", 3},
      {"Заключение", 3},
      {"Послесловие", 3},
      {"Приложение Б", 3},
      {"Appendix A", 3},
      {"Раздел 2", 3},
      {"Глава последняя", 2},
      {"      Глава 5", 2},  // indented lines count as their text
      {"\tЧасть 1  ", 1},
      // Lookalikes of the chapter words.
      {"Глава семьи вошёл в комнату.", 0},
      {"Книга - лучший подарок.", 0},
      {"Часть первого тома", 0},
      {"Главная улица", 0},
      {"Томск", 0},
      {"Chapters", 0},
      // A number alone.
      {"IV", 3},
      {"12.", 3},
      {"XII.", 3},
      {"7", 3},
      // Numbers inside text.
      {"12 стульев", 0},
      {"В 12 часов он ушёл", 0},
      {"1.1. О чём данные ЧаВо?", 0},
      {"12345", 0},
      // Wholly in capitals, no sentence end.
      {"ВОЙНА И МИР", 3},
      {"ДЕТСТВО, ОТРОЧЕСТВО, ЮНОСТЬ", 3},
      {"8.1.2. APT", 3},
      {"ЁЛКА", 3},
      {"ЭТО БЫЛО УТРО.", 0},
      {"НЕТ!", 0},
      {"Это было утро", 0},
      {"ЭТО БЫЛО утро", 0},
      // Never headings.
      {"* * *", 0},
      {"***", 0},
      {"---------", 0},
      {"", 0},
      {"    ", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(HeadingLevel(cp866::FromUtf8(c.line)), c.level) << c.line;
}

TEST(HeadingRules, AtMostEightyCharactersOfText) {
  const std::string eighty(80, 'A');
  EXPECT_EQ(HeadingLevel(eighty), kOtherLevel);
  EXPECT_EQ(HeadingLevel("   " + eighty + "   "), kOtherLevel) << "the blanks around it do not count";
  EXPECT_EQ(HeadingLevel(eighty + "A"), kNoHeading);
  EXPECT_EQ(HeadingLevel(cp866::FromUtf8("Глава 1. ") + std::string(72, 'x')), kNoHeading);
}

}  // namespace
