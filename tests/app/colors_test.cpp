// The colour groups and the colours dialog of the reader: every group and
// item with its palette entry, and each item changing the colour of exactly
// the views that draw with its entry once the dialog ends with OK.
#include "app/colors.h"

#include <gtest/gtest.h>

#include "commands/program_commands.h"
#include "platform/sys/scratch_dir.h"
#include "settings_fixture.h"
#include "viewer/book_view.h"

namespace {

TEST(ColourGroups, EveryGroupAndItemWithItsEntry) {
  struct Item {
    const char* name;
    int entry;
  };
  struct Group {
    const char* name;
    std::vector<Item> items;
  };
  const std::vector<Group> expected = {
      {"Рабочий стол", {{"Фон", 1}}},
      {"Меню",
       {{"Текст", 2},
        {"Недоступный пункт", 3},
        {"Короткая клавиша", 4},
        {"Выделенный пункт", 5},
        {"Выделенный недоступный пункт", 6},
        {"Выделенный короткая", 7}}},
      {"Диалоги",
       {{"Рамка/фон", 33},
        {"Спецсимволы на рамке", 34},
        {"Скроллер", 35},
        {"Спецсимволы скроллера", 36},
        {"Текст", 37},
        {"Ярлык", 38},
        {"Ярлык выбранный", 39},
        {"Короткая клавиша ярлыка", 40},
        {"Кнопка", 41},
        {"Кнопка по умолчанию", 42},
        {"Кнопка выделенная", 43},
        {"Кнопка недоступная", 44},
        {"Короткая клавиша кнопки", 45},
        {"Тень кнопки", 46},
        {"Группа", 47},
        {"Выбранная группа", 48},
        {"Короткая клавиша группы", 49},
        {"Строка ввода", 50},
        {"Текущая строка ввода", 51},
        {"Стрелка в строке ввода", 52},
        {"Кнопка истории", 53},
        {"Обрамление истории", 54},
        {"Полоса истории", 55},
        {"Спецсимволы полосы истории", 56},
        {"Список", 57},
        {"Выделенный элемент списка", 58},
        {"Курсор списка", 59},
        {"Разделитель списка", 60},
        {"Информация", 61}}},
      {"Окна",
       {{"Пассивная рамка", 8},
        {"Активная рамка", 9},
        {"Спецсимволы рамки", 10},
        {"Тело скроллера", 11},
        {"Спецсимволы скроллера", 12},
        {"Текст", 13},
        {"Найденный текст", 14},
        {"Закладки", 15}}},
      {"Помощь",
       {{"Пассивная рамка", 128},
        {"Активная рамка", 129},
        {"Спецсимволы рамки", 130},
        {"Тело скроллера", 131},
        {"Спецсимволы скроллера", 132},
        {"Текст", 133},
        {"Ключевое слово", 134},
        {"Выделенное ключевое слово", 135}}},
  };
  std::vector<TColorGroup> groups = ReaderColourGroups();
  ASSERT_EQ(groups.size(), expected.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(groups[g].Name, Cp(expected[g].name));
    ASSERT_EQ(groups[g].Items.size(), expected[g].items.size()) << expected[g].name;
    for (std::size_t i = 0; i < groups[g].Items.size(); ++i) {
      EXPECT_EQ(groups[g].Items[i].Name, Cp(expected[g].items[i].name)) << expected[g].name;
      EXPECT_EQ(groups[g].Items[i].Index, expected[g].items[i].entry) << expected[g].items[i].name;
    }
  }
  // The offsets place the same lists on other palettes.
  EXPECT_EQ(DialogColourList(64).front().Index, 65);
  EXPECT_EQ(WindowColourList(16).back().Index, 23);
}

// A palette whose entries can be told apart on the screen: entry n of 1 to
// 127 is 80h + n, the help entries 128 to 135 are 0 to 7. Raising the
// background of an entry by one in the dialog gives an attribute from 10h to
// 7Fh that no other entry has.
TPalette Distinct() {
  TPalette p;
  for (int n = 1; n <= 135; ++n) p.Bytes().push_back(static_cast<char>(n <= 127 ? 0x80 + n : n - 128));
  return p;
}
std::uint8_t RaisedBackground(std::uint8_t attr) {
  return static_cast<std::uint8_t>((attr & 0x0F) | ((((attr >> 4) + 1) & 0x07) << 4));
}

class ColoursTest : public SettingsTest {
 protected:
  ColoursTest() {
    sys::SetClockSource(TestClock);
    TestNow = {12, 0, 0, 0};
    app->Clock->Poll();
    TestNow = {12, 0, 1, 0};
    app->Clock->Poll();
    ReaderPalettes()[0] = Distinct();
    std::string book;
    for (int i = 0; i < 40; ++i) book += "line " + std::to_string(i) + "\r\n";
    dir.Write("BOOK.TXT", book);
    auto marks = std::make_shared<TBookmarkList>();
    marks->Insert(std::make_unique<TBookmark>(6, "метка"_866));
    // Less than the desktop, so that the background shows at its right.
    window = new TBookWindow(TRect(0, 0, 60, 20), "BOOK.TXT", dir.Dir(), "Книга"_866, 0, marks, 1);
    app->InsertWindow(window);
    app->RedrawAll();
  }

  // The found text shows for one drawing only: search again.
  void ShowMatch() { ASSERT_TRUE(window->View->Search("line 4", false, false)); }
  std::vector<std::uint8_t> Attrs() const {
    std::vector<std::uint8_t> a;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) a.push_back(AttrAt(x, y));
    return a;
  }

  TScratchDir dir;
  TBookWindow* window = nullptr;
};

TEST_F(ColoursTest, EachItemRecoloursExactlyTheViewsOfItsEntry) {
  struct Case {
    const char* name;
    int group, item, entry;
    std::vector<TPoint> cells;  // screen cells that must take the new colour
  };
  // The view's rows start at screen (1, 2): line 4 (the match) on top,
  // line 5 plain, line 6 bookmarked.
  const Case cases[] = {
      {"desktop background", 0, 0, 1, {{70, 5}, {79, 23}}},
      {"menu text and clock", 1, 0, 2, {{50, 0}, {72, 0}, {5, 24}}},
      {"book text", 3, 5, 13, {{1, 3}, {10, 2}}},
      {"found text", 3, 6, 14, {{1, 2}, {6, 2}}},
      {"bookmarked lines", 3, 7, 15, {{1, 4}, {20, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderPalettes()[0] = Distinct();
    app->RedrawAll();
    ShowMatch();
    std::vector<std::uint8_t> before = Attrs();
    std::uint8_t old = Distinct()[c.entry];
    std::uint8_t changed = RaisedBackground(old);

    term.PushKey(kbHome);
    for (int i = 0; i < c.group; ++i) term.PushKey(kbDown);
    term.PushKey(kbAltG);  // "~П~ункт"
    term.PushKey(kbHome);
    for (int i = 0; i < c.item; ++i) term.PushKey(kbDown);
    term.PushKey(kbAltA);  // "~Ф~он"
    term.PushKey(kbRight);
    term.PushKey(kbEnter);
    EXPECT_EQ(RunColorsDialog(*app, ReaderPalettes()[0]), cmOK);
    EXPECT_EQ(ReaderPalettes()[0][c.entry], changed);
    ShowMatch();
    std::vector<std::uint8_t> after = Attrs();

    int differing = 0;
    for (std::size_t k = 0; k < before.size(); ++k) {
      std::uint8_t want = before[k] == old ? changed : before[k];
      if (after[k] != want && ++differing <= 3)
        ADD_FAILURE() << "cell (" << k % 80 << ", " << k / 80 << "): " << int(after[k]) << " not "
                      << int(want);
    }
    for (TPoint p : c.cells) EXPECT_EQ(AttrAt(p.X, p.Y), changed) << p.X << ", " << p.Y;
  }
}

TEST_F(ColoursTest, CancelKeepsThePaletteAndTheScreen) {
  app->Flush();
  std::vector<std::uint8_t> before = Attrs();
  term.PushKey(kbAltA);
  term.PushKey(kbRight);
  term.PushKey(kbEsc);
  EXPECT_EQ(RunColorsDialog(*app, ReaderPalettes()[0]), cmCancel);
  EXPECT_EQ(ReaderPalettes()[0].Bytes(), Distinct().Bytes());
  EXPECT_EQ(Attrs(), before);
}

}  // namespace
