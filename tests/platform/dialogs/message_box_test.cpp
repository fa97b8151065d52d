// Message boxes: the title of each kind, the buttons and their commands,
// the text shown literally and wrapped, a box that grows for a long text.
#include "platform/dialogs/message_box.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/dialogs/static_text.h"
#include "platform/screen/keys.h"

namespace {

// Drives modal message boxes from a scripted terminal. MessageBox does not return before it has a
// command, so the hook that fires when the input script runs dry is the chance to look at the box.
// Run saves the picture there, as text and as cells, and then pushes the keys that end the box;
// the tests check the returned command and that saved picture. The resize test installs a hook of
// its own, and the last two tests do without the fixture.
class MessageBoxTest : public DialogTest {
 protected:
  // Runs the box with the keys, giving its command; what it showed is in shown.
  std::uint16_t Run(std::string_view text, std::uint16_t options, const std::vector<std::uint16_t>& keys) {
    // The hook can fire again once the keys are used up; the flag keeps the first picture and
    // stops the keys from being pushed twice.
    bool looked = false;
    term.OnEmpty([&, keys](TMemoryTerminal& t) {
      if (looked) return;
      looked = true;
      shown = Screen();
      shownScreen = app.Screen;
      for (std::uint16_t k : keys) t.PushKey(k);
    });
    return MessageBox(text, options);
  }
  // Reads the cells saved by Run, not the live screen, so positions can still be checked after the
  // box has closed.
  std::string ShownCells(int x, int y, int n) const {
    std::string out;
    for (int i = x; i < x + n; ++i) cp866::AppendUtf8(out, cp866::GlyphOf(shownScreen.At(i, y).Ch));
    return out;
  }
  std::string shown;
  TCellBuffer shownScreen;
};

TEST_F(MessageBoxTest, EachKindHasItsTitle) {
  struct TCase {
    std::uint16_t Kind;
    const char* Title;
  };
  const TCase cases[] = {{mfWarning, "Внимание"},
                         {mfError, "Ошибка"},
                         {mfInformation, "Информация"},
                         {mfConfirmation, "Подтвержден"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    EXPECT_EQ(Run("text", c.Kind | mfOKButton, {kbEnter}), cmOK);
    // A substring search: a title that goes on after these letters passes too.
    EXPECT_NE(shown.find(c.Title), std::string::npos);
    EXPECT_NE(shown.find(" Ok "), std::string::npos);
  }
}

TEST_F(MessageBoxTest, ConfirmationOffersOkAndCancel) {
  struct TCase {
    std::vector<std::uint16_t> Keys;
    std::uint16_t Expect;
  };
  const TCase cases[] = {
      {{kbEnter}, cmOK}, {{kbTab, kbEnter}, cmCancel}, {{kbEsc}, cmCancel}, {{kbAltK}, cmOK},  // "O~k~"
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Run("Sure?", mfConfirmation | mfOKCancel, c.Keys), c.Expect);
    EXPECT_NE(shown.find("Cancel"), std::string::npos);
  }
}

TEST_F(MessageBoxTest, TextIsShownLiterallyAndCentredBoxWraps) {
  EXPECT_EQ(Run(Cp("100% и %d %s"), mfInformation | mfOKButton, {kbEnter}), cmOK);
  EXPECT_NE(shown.find("100% и %d %s"), std::string::npos);
  // 40 columns centred on the 80-column desktop, 9 rows centred on its 23.
  EXPECT_EQ(ShownCells(20, 8, 2), "╔═");
  // The box's last column is 20 + 40 - 1 = 59, so this pair starts at 58. Its top row is (23 - 9)
  // / 2 = 7 rows into the desktop, which starts at screen row 1, hence 8.
  EXPECT_EQ(ShownCells(58, 8, 2), "═╗");
  EXPECT_EQ(ShownCells(23, 10, 12), "100% и %d %s");
}

TEST_F(MessageBoxTest, TheBoxIsCentredAgainWhenTheTerminalChangesSize) {
  // The 40 by 9 box, centred on the desktop (screen rows 1 to height - 2).
  struct TCase {
    TPoint terminal;
    TPoint corner;  // screen cell of the box's top left corner
  };
  const TCase cases[] = {{{50, 12}, {5, 1}}, {{80, 25}, {20, 8}}, {{60, 20}, {10, 5}}};
  std::vector<TPoint> corners;
  std::size_t step = 0;
  // Each call records the result of the previous resize before asking for the next. Step 0 only
  // resizes, steps 1 and 2 do both, and step 3 records the last corner and ends the box with
  // Enter.
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (step > 0) {
      TPoint found{-1, -1};
      for (int y = 0; y < app.Screen.Height() && found.X < 0; ++y)
        for (int x = 0; x < app.Screen.Width() && found.X < 0; ++x)
          if (app.Screen.At(x, y).Ch == cp866::Byte(U'╔')) found = {x, y};
      corners.push_back(found);
    }
    if (step < std::size(cases)) {
      t.Resize(cases[step].terminal.X, cases[step].terminal.Y);
    } else if (step == std::size(cases)) {
      t.PushKey(kbEnter);
    }
    ++step;
  });
  EXPECT_EQ(MessageBox("text", mfInformation | mfOKButton), cmOK);
  // The hook refers to this test's local variables, so it is removed before they go out of scope.
  term.OnEmpty(nullptr);
  ASSERT_EQ(corners.size(), std::size(cases));
  for (std::size_t i = 0; i < corners.size(); ++i) {
    SCOPED_TRACE(cases[i].terminal.X);
    EXPECT_EQ(corners[i], cases[i].corner);
  }
}

TEST_F(MessageBoxTest, LongTextGrowsTheBoxInsteadOfBeingCut) {
  std::string text;
  // Two of these words cannot share a row of a 40-column box, so twelve need more rows than a
  // 9-row box has.
  for (int i = 0; i < 12; ++i) text += "word" + std::to_string(i) + "xxxxxxxxxxxxxxxxxxxxxxxxx ";
  text += "THE-END";
  EXPECT_EQ(Run(text, mfError | mfOKButton, {kbEnter}), cmOK);
  EXPECT_NE(shown.find("word0"), std::string::npos);
  EXPECT_NE(shown.find("word11"), std::string::npos);
  EXPECT_NE(shown.find("THE-END"), std::string::npos);
}

TEST_F(MessageBoxTest, ShowsEvenWhenMemoryIsShort) {
  // The out-of-memory report itself is a message box.
  app.LowMemory = [] { return true; };
  EXPECT_EQ(Run("Не хватает памяти"_866, mfError | mfOKButton, {kbEnter}), cmOK);
  EXPECT_NE(shown.find("Не хватает памяти"), std::string::npos);
}

TEST(MessageBoxAlone, WithoutARunningApplicationItGivesCancel) {
  EXPECT_EQ(MessageBox("nobody sees this", mfError | mfOKButton), cmCancel);
}

TEST(WrapText, BreaksAtLineEndsAndBlanksAndCutsLongWords) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(WrapText("one two three", 7), (Lines{"one two", "three"}));
  // CR LF counts as one break, and a lone CR or LF also ends a line.
  EXPECT_EQ(WrapText("a\r\nb\nc\rd", 5), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(WrapText("abcdefghij", 4), (Lines{"abcd", "efgh", "ij"}));
  EXPECT_EQ(WrapText("x\r\n\r\ny", 5), (Lines{"x", "", "y"}));
  // Empty text still gives one empty line, while a width of 0 gives none.
  EXPECT_EQ(WrapText("", 5), (Lines{""}));
  EXPECT_EQ(WrapText("abc", 0), (Lines{}));
}

}  // namespace
