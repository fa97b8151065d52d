// The menu bar and the status line: every item with its text, key and
// command, the status line chosen by the focused view's help context, and
// what is disabled with no window open.
#include "app/menus_and_status.h"

#include "app/indicators.h"
#include "app_fixture.h"
#include "commands/program_commands.h"
#include "platform/views/menu_box.h"
#include "platform/views/menu_view.h"
#include "platform/views/status_line.h"

namespace {

// One line per item: "name|label|key|command", "-" for a separator,
// submenus as "[name]" before their items.
void Flatten(const TMenu& menu, std::vector<std::string>& out) {
  for (const TMenuItem& item : menu.Items) {
    if (item.IsLine()) {
      out.emplace_back("-");
    } else if (item.IsSubMenu()) {
      out.push_back("[" + cp866::ToUtf8(item.Name) + "]");
      Flatten(*item.SubMenu, out);
    } else {
      char key[8];
      std::snprintf(key, sizeof key, "%04X", item.KeyCode);
      out.push_back(cp866::ToUtf8(item.Name) + "|" + item.KeyLabel + "|" + key + "|" +
                    std::to_string(item.Command));
    }
    EXPECT_EQ(item.HelpCtx, hcNoContext);
  }
}

TEST(ReaderMenu, EveryItemAsThePublishedTable) {
  std::vector<std::string> items;
  Flatten(ReaderMenu(), items);
  const std::vector<std::string> expected = {
      "[~К~ниги]",
      "Выбор ~к~ниги|F3|3D00|152",
      "Выбор ~о~ткрывавшейся книги|F4|3E00|151",
      "Сменить ~д~иректорий|Alt-D|2000|155",
      "-",
      "О~ч~истить список открывавшихся книг||0000|160",
      "-",
      "Вы~х~од|Alt-X|2D00|1",
      "[~П~равка]",
      "~Н~азад|Backspace|0E08|162",
      "-",
      "Новая ~з~акладка|Ins|5200|156",
      "~С~писок закладок|F5|3F00|157",
      "Текущая ~з~акладка|Enter|1C0D|161",
      "-",
      "~И~скать|F7|4100|158",
      "Искать ~д~альше|Shift-F7|5A00|159",
      "-",
      "Перейти к строке...|Alt-L|2600|163",
      "-",
      "С~о~держание|F2|3C00|164",
      "Найти ~в~се|Ctrl-F7|6400|165",
      "Искать н~а~зад|Alt-F7|6E00|166",
      "~К~одировка|Ctrl-E|1205|167",
      "~П~еренос строк|Ctrl-W|1117|168",
      "[~Н~астройки]",
      "~О~пции|F9|4300|153",
      "~Ц~вета|F8|4200|154",
      "[~О~кна]",
      "~С~ледующее|F6|4000|7",
      "~П~редыдущее|Shist-F6|5900|8",
      "~З~акрыть|Ctrl-F4|6100|4",
  };
  EXPECT_EQ(items, expected);
}

using ReaderScreenTest = AppTest;

TEST_F(ReaderScreenTest, TheStatusLineFollowsTheFocusedView) {
  Book("A.TXT", 5);
  Start();
  app->Idle();
  app->Redraw();
  EXPECT_EQ(app->Screen.RowUtf8(24).substr(
                0, std::string(" F1 Справка  Alt-X Выход  Ctrl-F4 Закрыть  F3 Выбор книги").size()),
            " F1 Справка  Alt-X Выход  Ctrl-F4 Закрыть  F3 Выбор книги");
  OpenListed("A.TXT");
  app->Idle();
  app->Redraw();
  EXPECT_NE(app->Screen.RowUtf8(24).find("F1 Справка  Ctrl-F4 Закрыть  F7 Поиск  Shift-F7 Искать дальше"),
            std::string::npos)
      << app->Screen.RowUtf8(24);
  EXPECT_EQ(app->Screen.RowUtf8(24).find("Alt-X"), std::string::npos);

  // In a dialog only the help key shows.
  Script({{{kbEsc}}});
  app->DispatchCommand(cmSelectBook);
  ASSERT_EQ(Seen.size(), 1u);
  const std::string status = SeenRow(0, 24);
  EXPECT_NE(status.find("F1 Справка"), std::string::npos) << status;
  EXPECT_EQ(status.find("F7"), std::string::npos) << status;
}

TEST(ReaderStatusLine, DefinitionsByContext) {
  TStatusLine line(TRect(0, 0, 80, 1), ReaderStatusDefs());
  struct TCase {
    std::uint16_t Ctx;
    std::size_t Items;  // 0: no definition
  };
  for (const TCase& c :
       {TCase{0, 5}, TCase{hcFind, 2}, TCase{99, 2}, TCase{hcBookWindow, 5}, TCase{101, 0}}) {
    const TStatusDef* def = line.FindDef(c.Ctx);
    EXPECT_EQ(def == nullptr ? 0 : def->Items.size(), c.Items) << c.Ctx;
  }
  const TStatusDef* any = line.FindDef(1);
  ASSERT_NE(any, nullptr);
  EXPECT_TRUE(any->Items[0].Text.empty());
  EXPECT_EQ(any->Items[0].Command, cmMenu) << "F10 is an invisible binding";
}

TEST_F(ReaderScreenTest, MenuItemsOfWindowCommandsAreDisabledWithoutAWindow) {
  Book("A.TXT", 5);
  Start();
  app->Idle();
  auto* bar = static_cast<TMenuView*>(app->MenuBar);
  TMenu* edit = bar->Menu->Items[1].SubMenu.get();
  TMenu* windows = bar->Menu->Items[3].SubMenu.get();
  TMenuBox editBox(TRect(0, 0, 40, 12), edit, bar);
  TMenuBox windowBox(TRect(0, 0, 30, 5), windows, bar);
  std::string shown;
  for (int i = 0; i < static_cast<int>(edit->Items.size()); ++i)
    if (!edit->Items[static_cast<std::size_t>(i)].IsLine()) shown += editBox.ItemEnabled(i) ? '+' : '-';
  EXPECT_EQ(shown, "+-----+-----") << "Back and Go to line stay enabled; the others need a book";
  shown.clear();
  for (int i = 0; i < 3; ++i) shown += windowBox.ItemEnabled(i) ? '+' : '-';
  // Prev is the framework's: off in its starting set, and only selecting a
  // window turns it on. With nothing to go back to, a disabled item tells
  // the truth; an enabled one would do nothing.
  EXPECT_EQ(shown, "---") << "Next, Prev, Close";
}

TEST_F(ReaderScreenTest, TheMenuBarAndTheIndicatorsShareTheTopRow) {
  Start();
  app->Redraw();
  const std::string top = app->Screen.RowUtf8(0);
  EXPECT_EQ(top.substr(0, std::string("  Книги  Правка  Настройки  Окна").size()),
            "  Книги  Правка  Настройки  Окна");
  EXPECT_EQ(app->ClockIndicator->GetBounds(), TRect(71, 0, 80, 1));
  EXPECT_EQ(app->HeapIndicator->GetBounds(), TRect(70, 24, 80, 25));
}

// The menu's Ctrl-E and Ctrl-W items do what the keys do in the book window.
TEST_F(ReaderScreenTest, TheEncodingAndWrapItemsActOnTheBook) {
  dir.Write("lib/A.TXT", std::string(200, 'x') + "\r\n");
  // Alt-П opens Правка; the letter of an item chooses it.
  Script({{{kbAltG}}, {{}, "п"}, {{kbAltG}}, {{}, "к"}});
  Start();
  app->OpenBook("A.TXT", app->CurrentDir, "A", 0, nullptr);
  ASSERT_EQ(Windows().size(), 1u);
  TBookView* view = Windows()[0]->View;
  const bool wrapped = view->Wrapped();
  const auto encoding = view->Encoding();
  app->Run();
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_NE(view->Wrapped(), wrapped);
  EXPECT_NE(view->Encoding(), encoding);
}

}  // namespace

namespace {

// Enter and Backspace are the menu bar's hot keys of 161 and 162: they reach
// the book view through the menu bar, Enter only while a bookmark lies on
// the page, and inside a dialog Enter is the dialog's.
TEST_F(ReaderScreenTest, EnterAndBackspaceRunTheirCommandsThroughTheMenuBar) {
  Book("A.TXT", 80);
  auto marks = std::make_shared<TBookmarkList>();
  marks->Insert(std::make_unique<TBookmark>(2, "mark"));
  Script({
      {{kbEnter, kbHome}},  // top 30: no bookmark on the page, Enter does nothing; Home goes to 0
      {{kbEnter}},          // the bookmark of line 2 is on the page
      {{kbEnter, kbBack}},  // Enter closes the box; Backspace goes back to 30
  });
  Start();
  app->OpenBook("A.TXT", app->CurrentDir, "A", 30, marks);
  app->Run();
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_FALSE(SeenAt(1, "Информация")) << Seen[1];
  EXPECT_TRUE(SeenAt(2, "Информация")) << Seen[2];
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->View->TopLine(), 30);
}

}  // namespace
