#include "library/name_order.h"

#include <gtest/gtest.h>

#include "platform/text/cp866.h"

namespace {

TEST(NameOrder, ReadsNamesAsAPersonDoes) {
  const struct {
    std::string_view first, second;
  } firstComesFirst[] = {
      {"Глава 2.txt"_866, "Глава 10.txt"_866},   // numbers as numbers
      {"Глава 09.txt"_866, "Глава 10.txt"_866},  // leading zeros count for nothing
      {"Строка30000"_866, "Строка60000"_866},    // long numbers
      {"Строка60000"_866, "Строка70000"_866},
      {"file9", "file00000000000000000000000010"},  // longer than any integer
      {"а.txt"_866, "Б.TXT"_866},                   // capitals and small letters alike
      {"b.txt", "Z.TXT"},
      {"Ель"_866, "ёж"_866},  // Ё right after Е
      {"ёж"_866, "Жук"_866},
      {"Том"_866, "Том 1"_866},  // a prefix first
      {"A 1", "A1"},             // a blank before a digit
      {"A1B", "A01C"},
  };
  for (const auto& c : firstComesFirst) {
    EXPECT_EQ(CompareNamesAsRead(c.first, c.second), -1) << c.first << " / " << c.second;
    EXPECT_EQ(CompareNamesAsRead(c.second, c.first), 1) << c.second << " / " << c.first;
  }
  const struct {
    std::string_view a, b;
  } alike[] = {{"Глава 01"_866, "глава 1"_866}, {"WAR.TXT", "war.txt"}, {"x0", "x000"}, {"", ""}};
  for (const auto& c : alike) EXPECT_EQ(CompareNamesAsRead(c.a, c.b), 0) << c.a << " / " << c.b;
}

}  // namespace
