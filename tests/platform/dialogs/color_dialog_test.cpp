// The colour dialog: choosing a group and an item, its text and background
// colours changing only that entry of the palette copy, the sample, Cancel
// leaving the palette alone, and the looks of a monochrome screen.
#include "platform/dialogs/color_dialog.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/screen/keys.h"

namespace {

std::vector<TColorGroup> Groups() {
  return {
      {std::string("Рабочий стол"_866), {{std::string("Фон"_866), 1}}},
      {std::string("Окна"_866),
       {{std::string("Пассивная рамка"_866), 8},
        {std::string("Активная рамка"_866), 9},
        {std::string("Текст"_866), 13}}},
  };
}

std::string Palette() {
  std::string p;
  for (int i = 1; i <= 135; ++i) p.push_back(static_cast<char>(0x17));
  return p;
}

using ColorDialogTest = DialogTest;

TEST_F(ColorDialogTest, ChangesOnlyTheChosenEntryOfTheCopy) {
  std::string pal = Palette();
  TDataRecord record{&pal};
  term.PushKey(kbHome);   // the dialog opens where it was left
  term.PushKey(kbDown);   // group "Окна"
  term.PushKey(kbAltG);   // "~П~ункт" lies on G
  term.PushKey(kbEnd);    // "Текст", entry 13
  term.PushKey(kbAltN);   // "~Т~екст" lies on N
  term.PushKey(kbRight);  // 7 -> 8
  term.PushKey(kbRight);  // 8 -> 9
  term.PushKey(kbAltA);   // "~Ф~он" lies on A
  term.PushKey(kbDown);   // 1 -> 5
  std::string sample;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (!sample.empty()) return;
    sample = Screen();
    t.PushKey(kbEnter);
  });
  EXPECT_EQ(app.ExecuteDialog(new TColorDialog(Groups()), &record), cmOK);
  std::string expect = Palette();
  expect[12] = static_cast<char>(0x59);
  EXPECT_EQ(pal, expect);
  EXPECT_NE(sample.find("Colors"), std::string::npos);
  EXPECT_NE(sample.find("Текст Текст"), std::string::npos);
  EXPECT_NE(sample.find("Активная рамка"), std::string::npos);
}

TEST_F(ColorDialogTest, SampleShowsTheEditedAttribute) {
  std::string pal = Palette();
  pal[0] = static_cast<char>(0x4E);
  auto* d = new TColorDialog(Groups());
  TDataRecord record{&pal};
  d->SetData(record);
  d->GroupList->FocusItem(0);
  Show(d);
  // The sample at dialog (52, 12); the dialog is centred: 69 by 18 on the
  // 80 by 23 desktop, so at screen (5, 3).
  EXPECT_EQ(Cells(5 + 52, 3 + 12, 12), "Текст Текст ");
  EXPECT_EQ(AttrAt(5 + 52, 3 + 12), 0x4E);
  EXPECT_EQ(d->ForSel->Color, 0x0E);
  EXPECT_EQ(d->BakSel->Color, 0x04);
}

TEST_F(ColorDialogTest, CancelLeavesThePaletteAsItWas) {
  std::string pal = Palette();
  TDataRecord record{&pal};
  term.PushKey(kbAltN);
  term.PushKey(kbRight);
  term.PushKey(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(new TColorDialog(Groups()), &record), cmCancel);
  EXPECT_EQ(pal, Palette());
}

// The dialog is centred, 69 by 18 on the 80 by 23 desktop: dialog (0, 0)
// is screen (5, 3). The text colours start at dialog (53, 3), the
// background colours at (53, 9), each square three cells wide.
constexpr int kLeft = 5;
constexpr int kTop = 3;
TPoint ForSquare(int k) { return {kLeft + 53 + (k % 4) * 3 + 1, kTop + 3 + k / 4}; }
TPoint BakSquare(int k) { return {kLeft + 53 + (k % 4) * 3 + 1, kTop + 9 + k / 4}; }

TEST_F(ColorDialogTest, ClickedSquaresSetTextAndBackground) {
  std::string pal = Palette();
  TDataRecord record{&pal};
  term.PushKey(kbHome);
  term.PushClick(ForSquare(14));
  term.PushClick(BakSquare(6));
  term.PushKey(kbEnter);
  EXPECT_EQ(app.ExecuteDialog(new TColorDialog(Groups()), &record), cmOK);
  EXPECT_EQ(static_cast<std::uint8_t>(pal[0]), 0x6E);
}

TEST_F(ColorDialogTest, ArrowsWrapAroundTheSquares) {
  struct Case {
    std::uint8_t start;
    std::uint16_t key;
    std::uint8_t fore;
  };
  const Case cases[] = {
      {0x10, kbLeft, 0x0F}, {0x1F, kbRight, 0x00}, {0x11, kbUp, 0x0D}, {0x1D, kbDown, 0x01}};
  for (const Case& c : cases) {
    std::string pal = Palette();
    pal[0] = static_cast<char>(c.start);
    auto* d = new TColorDialog(Groups());
    TDataRecord record{&pal};
    d->SetData(record);
    d->GroupList->FocusItem(0);
    Show(d);
    SendKey(d, kbAltN);
    SendKey(d, c.key);
    EXPECT_EQ(d->ForSel->Color, c.fore) << int(c.start);
    record.Rewind();
    d->GetData(record);
    EXPECT_EQ(static_cast<std::uint8_t>(pal[0]), (c.start & 0xF0) | c.fore);
    app.DeskTop->Destroy(d);
  }
}

TEST_F(ColorDialogTest, LongItemNamesShowWholeAndTheDialogOpensWhereItWasLeft) {
  std::vector<TColorGroup> groups = Groups();
  groups[1].Items.push_back({std::string("Выделенный недоступный пункт"_866), 6});
  std::string pal = Palette();
  TDataRecord record{&pal};
  term.PushKey(kbHome);
  term.PushKey(kbDown);  // "Окна"
  term.PushKey(kbAltG);  // the items
  term.PushKey(kbEnd);   // the long one
  std::string shown;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (!shown.empty()) return;
    shown = Screen();
    t.PushKey(kbEnter);
  });
  EXPECT_EQ(app.ExecuteDialog(new TColorDialog(groups), &record), cmOK);
  EXPECT_NE(shown.find("Выделенный недоступный пункт"), std::string::npos) << shown;

  auto* again = new TColorDialog(groups);
  EXPECT_EQ(again->GroupList->Focused, 1);
  EXPECT_EQ(again->ItemList->Focused, 3);
  delete again;
}

TEST(ColorDialogMono, MonochromeScreenOffersFourLooks) {
  TMemoryTerminal term(80, 25, TScreenMode::Monochrome);
  term.QuitWhenEmpty();
  TDialogTestApp app(term);
  ASSERT_EQ(app.ScreenMode, 2);
  std::string pal = Palette();
  TDataRecord record{&pal};
  term.PushKey(kbHome);  // the first group, whatever was chosen last
  term.PushKey(kbAltW);  // "~Ц~вет" lies on W
  term.PushKey(kbDown);
  term.PushKey(kbDown);
  term.PushKey(kbDown);  // "Inverse"
  std::string shown;
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (!shown.empty()) return;
    for (int y = 0; y < 25; ++y) shown += app.Screen.RowUtf8(y) + "\n";
    t.PushKey(kbEnter);
  });
  EXPECT_EQ(app.ExecuteDialog(new TColorDialog(Groups()), &record), cmOK);
  EXPECT_EQ(static_cast<std::uint8_t>(pal[0]), 0x70);
  for (const char* look : {"Normal", "Highlight", "Underline", "Inverse"})
    EXPECT_NE(shown.find(look), std::string::npos);
  EXPECT_EQ(shown.find("███"), std::string::npos);  // no colour grids
}

}  // namespace
