/*
 * Builds the named colour items that the colours dialog offers and runs that dialog over a
 * palette. Each list function pairs a fixed table of names with a run of consecutive palette
 * entries, and ReaderColourGroups joins the five lists under their headings. The handler for the
 * application picks the palette by screen mode and passes it to the general RunColorsDialog, which
 * works on the palette's own bytes.
 */
#include "app/colors.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/reader_app.h"
#include "app/reader_palettes.h"
#include "commands/program_commands.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"

namespace {
// Items on consecutive palette entries from `first`.
template <std::size_t N>
std::vector<TColorItem> Consecutive(const std::array<std::string_view, N>& names, int first) {
  std::vector<TColorItem> items;
  items.reserve(N);
  // A name's position alone decides its entry: with first = 2 the third name gets entry 4.
  // Inserting or moving a name therefore shifts the ones after it to other colours. The last
  // entry, first + N - 1, must fit in 8 bits.
  for (std::size_t i = 0; i < N; ++i)
    items.push_back(
        TColorItem{std::string(names[i]), static_cast<std::uint8_t>(first + static_cast<int>(i))});
  return items;
}
}  // namespace

std::vector<TColorItem> DesktopColourList() {
  static const std::array<std::string_view, 1> kNames{"Фон"_866};
  return Consecutive(kNames, 1);
}

std::vector<TColorItem> MenuColourList() {
  static const std::array<std::string_view, 6> kNames{
      "Текст"_866,
      "Недоступный пункт"_866,
      "Короткая клавиша"_866,
      "Выделенный пункт"_866,
      "Выделенный недоступный пункт"_866,
      "Выделенный короткая"_866,
  };
  // Six names from 2 cover entries 2 to 7, between the desktop's entry 1 and the book windows'
  // first entry 8.
  return Consecutive(kNames, 2);
}

std::vector<TColorItem> DialogColourList(int offset) {
  static const std::array<std::string_view, 29> kNames{
      "Рамка/фон"_866,
      "Спецсимволы на рамке"_866,
      "Скроллер"_866,
      "Спецсимволы скроллера"_866,
      "Текст"_866,
      "Ярлык"_866,
      "Ярлык выбранный"_866,
      "Короткая клавиша ярлыка"_866,
      "Кнопка"_866,
      "Кнопка по умолчанию"_866,
      "Кнопка выделенная"_866,
      "Кнопка недоступная"_866,
      "Короткая клавиша кнопки"_866,
      "Тень кнопки"_866,
      "Группа"_866,
      "Выбранная группа"_866,
      "Короткая клавиша группы"_866,
      "Строка ввода"_866,
      "Текущая строка ввода"_866,
      "Стрелка в строке ввода"_866,
      "Кнопка истории"_866,
      "Обрамление истории"_866,
      "Полоса истории"_866,
      "Спецсимволы полосы истории"_866,
      "Список"_866,
      "Выделенный элемент списка"_866,
      "Курсор списка"_866,
      "Разделитель списка"_866,
      "Информация"_866,
  };
  // Here offset is the entry before the first one, so 32 gives entries 33 to 61.
  return Consecutive(kNames, offset + 1);
}

std::vector<TColorItem> WindowColourList(int offset) {
  static const std::array<std::string_view, 8> kNames{
      "Пассивная рамка"_866,       "Активная рамка"_866, "Спецсимволы рамки"_866, "Тело скроллера"_866,
      "Спецсимволы скроллера"_866, "Текст"_866,          "Найденный текст"_866,   "Закладки"_866,
  };
  // Unlike in DialogColourList, offset is itself the first entry: 8 gives entries 8 to 15.
  return Consecutive(kNames, offset);
}

std::vector<TColorItem> HelpColourList() {
  static const std::array<std::string_view, 8> kNames{
      "Пассивная рамка"_866,       "Активная рамка"_866,
      "Спецсимволы рамки"_866,     "Тело скроллера"_866,
      "Спецсимволы скроллера"_866, "Текст"_866,
      "Ключевое слово"_866,        "Выделенное ключевое слово"_866,
  };
  // Help has a fixed place, entries 128 to 135.
  return Consecutive(kNames, 128);
}

std::vector<TColorGroup> ReaderColourGroups() {
  std::vector<TColorGroup> groups;
  groups.push_back(TColorGroup{std::string("Рабочий стол"_866), DesktopColourList()});
  groups.push_back(TColorGroup{std::string("Меню"_866), MenuColourList()});
  groups.push_back(TColorGroup{std::string("Диалоги"_866), DialogColourList(32)});
  groups.push_back(TColorGroup{std::string("Окна"_866), WindowColourList(8)});
  groups.push_back(TColorGroup{std::string("Помощь"_866), HelpColourList()});
  return groups;
}

std::uint16_t RunColorsDialog(TApplication& app, TPalette& palette) {
  auto* dialog = new TColorDialog(ReaderColourGroups());
  dialog->HelpCtx = hcColors;
  // The record holds the address of the palette's bytes, so an accepted edit needs no copying back
  // here.
  TDataRecord record{&palette.Bytes()};
  std::uint16_t result = app.ExecuteDialog(dialog, &record);
  // Every view takes its colours anew.
  if (result != cmCancel) app.RedrawAll();
  return result;
}

void RunColorsDialog(TReaderApp& app) {
  // The clamp keeps the index within 0 to 2: a mode of 5 edits palette 2, a negative one palette
  // 0.
  RunColorsDialog(app, ReaderPalettes()[static_cast<std::size_t>(std::clamp(app.ScreenMode, 0, 2))]);
}
