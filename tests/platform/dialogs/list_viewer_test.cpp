// List boxes in a selection dialog: a list of 10,000 items that scrolls with
// keys, the scroll bar and the wheel while keeping the focused item; clicks
// and double clicks; texts cut at the list's edge.
#include "platform/dialogs/list_viewer.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/dialogs/button.h"
#include "platform/screen/keys.h"
#include "platform/views/scroll_bar.h"

namespace {

class ListBoxTest : public DialogTest {
 protected:
  // The selection dialog's layout on the 80 by 25 screen: 74 by 19 at
  // desktop (3, 0), a list of 14 rows at dialog (1, 1).
  void Build(int count) {
    dialog = new TDialog(TRect(3, 0, 77, 19), "Выбор"_866);
    int w = 74;
    int h = 19;
    bar = new TScrollBar(TRect(w - 2, 1, w - 1, h - 4));
    dialog->Insert(bar);
    list = new TListBox(TRect(1, 1, w - 2, h - 4), bar);
    dialog->Insert(list);
    dialog->Insert(new TButton(TRect(2, h - 3, 13, h - 1), "~В~ыбор"_866, cmOK, bfDefault));
    dialog->Insert(new TButton(TRect(15, h - 3, 27, h - 1), "Отмена"_866, cmCancel, bfNormal));
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back("Item " + std::to_string(i));
    list->NewList(std::move(items));
  }
  // Screen row of list row r: the dialog is at screen row 1, the list one lower.
  static int ScreenRow(int r) { return 2 + r; }
  std::string ListRow(int r) const { return Cells(4, ScreenRow(r), 12); }

  TDialog* dialog = nullptr;
  TListBox* list = nullptr;
  TScrollBar* bar = nullptr;
};

struct TMove {
  std::uint16_t Key;
  int Focused;
  int Top;
};

TEST_F(ListBoxTest, TenThousandItemsScrollAndKeepTheFocusedItem) {
  Build(10000);
  Show(dialog);
  ASSERT_EQ(dialog->Current, list);
  const TMove moves[] = {
      {kbDown, 1, 0},
      {kbPgDn, 15, 14},
      {kbEnd, 9999, 9986},
      {kbUp, 9998, 9986},
      {kbPgUp, 9984, 9972},
      {kbHome, 0, 0},
      {kbCtrlPgDn, 9999, 9986},
      {kbCtrlPgUp, 0, 0},
      {kbUp, 0, 0},
      // A page down near the end stops with the last item on the last row.
      {kbEnd, 9999, 9986},
      {kbPgUp, 9985, 9972},
      {kbDown, 9986, 9973},
      {kbPgDn, 9999, 9986},
  };
  for (const TMove& m : moves) {
    SCOPED_TRACE(m.Key);
    SendKey(dialog, m.Key);
    EXPECT_EQ(list->Focused, m.Focused);
    EXPECT_EQ(list->TopItem, m.Top);
    EXPECT_EQ(bar->Value, m.Focused);
    int row = m.Focused - m.Top;
    EXPECT_EQ(ListRow(row),
              " Item " + std::to_string(m.Focused) + std::string(6 - std::to_string(m.Focused).size(), ' '));
    // The focused item in the focused colour (entry 58), the rest plain (57).
    EXPECT_EQ(AttrAt(6, ScreenRow(row)), 0x2F);
    EXPECT_EQ(AttrAt(6, ScreenRow(row == 0 ? 1 : 0)), 0x30);
  }
  EXPECT_EQ(bar->Max, 9999);
}

TEST_F(ListBoxTest, ScrollBarAndWheelMoveTheFocus) {
  Build(10000);
  Show(dialog);
  // The bar is at screen column 3 + 72; its lower arrow on the list's last row.
  term.PushEvent(TEvent::MouseAt(evMouseUp, {75, ScreenRow(13)}));
  Send(dialog, TEvent::MouseAt(evMouseDown, {75, ScreenRow(13)}));
  EXPECT_EQ(list->Focused, 1);
  TEvent wheel = TEvent::MouseAt(evMouseWheel, {20, ScreenRow(5)}, 0);
  wheel.Mouse.Wheel = 1;
  Send(dialog, wheel);
  EXPECT_EQ(list->Focused, 1 + TScrollBar::kWheelSteps);
  wheel.Mouse.Wheel = -1;
  Send(dialog, wheel);
  Send(dialog, wheel);
  EXPECT_EQ(list->Focused, 0);
}

TEST_F(ListBoxTest, ClickFocusesAndDoubleClickEndsTheDialogWithOk) {
  Build(50);
  term.PushClick({20, ScreenRow(3)});
  term.PushClick({20, ScreenRow(5)});
  term.PushClick({20, ScreenRow(5)}, mbLeftButton, true);
  bool ranOut = false;
  term.OnEmpty([&](TMemoryTerminal&) { ranOut = true; });
  EXPECT_EQ(app.DeskTop->ExecView(dialog), cmOK);
  EXPECT_EQ(list->Focused, 5);
  EXPECT_FALSE(ranOut);  // the double click ended it, not the end of the script
  delete dialog;
}

TEST_F(ListBoxTest, EnterEndsWithOkAtTheFocusedItemAndEscWithCancel) {
  for (std::uint16_t key : {kbEnter, kbEsc}) {
    Build(30);
    term.PushKey(kbDown);
    term.PushKey(kbDown);
    term.PushKey(key);
    EXPECT_EQ(app.DeskTop->ExecView(dialog), key == kbEnter ? cmOK : cmCancel);
    EXPECT_EQ(list->Focused, 2);
    delete dialog;
  }
}

TEST_F(ListBoxTest, LongTextsAreCutAtTheListsEdge) {
  Build(0);
  list->NewList({std::string(200, 'x'), "short"});
  Show(dialog);
  // The list spans screen columns 4 to 74, the bar is at 75.
  EXPECT_EQ(Cells(4, ScreenRow(0), 71), " " + std::string(70, 'x'));
  EXPECT_EQ(Cells(75, ScreenRow(0), 1), "▲");
  EXPECT_EQ(Cells(4, ScreenRow(1), 7), " short ");
  EXPECT_EQ(list->Range, 2);
}

TEST_F(ListBoxTest, AnEmptyListTakesKeysWithoutHarm) {
  Build(0);
  Show(dialog);
  for (std::uint16_t key : {kbDown, kbEnd, kbPgDn, kbHome}) SendKey(dialog, key);
  EXPECT_EQ(list->Focused, 0);
  EXPECT_EQ(list->Range, 0);
  EXPECT_EQ(ListRow(0), std::string(12, ' '));
}

}  // namespace
