// The history button of an input line: drawing, recording the text when
// the dialog ends with OK (not on Cancel), and the list window that puts a
// chosen entry into the line.
#include "platform/dialogs/history.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/history_buffer.h"
#include "platform/dialogs/input_line.h"
#include "platform/screen/keys.h"

namespace {

constexpr std::uint8_t kFindList = 101;

class HistoryTest : public DialogTest {
 protected:
  HistoryTest() { HistoryBuffer().Clear(); }
  ~HistoryTest() override { HistoryBuffer().Clear(); }

  // The search dialog's layout: 68 by 7 at desktop (5, 7); the line at
  // (2, 2)-(66, 3) with the history button over its last three cells.
  TDialog* Make() {
    auto* d = new TDialog(TRect(5, 7, 73, 14), "Поиск"_866);
    line = new TInputLine(TRect(2, 2, 66, 3), 255);
    d->Insert(line);
    d->Insert(new THistory(TRect(63, 2, 66, 3), line, kFindList));
    d->Insert(new TButton(TRect(24, 4, 34, 6), "Ok", cmOK, bfDefault));
    d->Insert(new TButton(TRect(36, 4, 46, 6), "Отмена"_866, cmCancel, bfNormal));
    return d;
  }
  std::uint16_t Run(std::string& text) {
    TDataRecord r{&text};
    return app.ExecuteDialog(Make(), &r);
  }
  TInputLine* line = nullptr;
};

TEST_F(HistoryTest, ButtonIsDrawnBesideTheLine) {
  TDialog* d = Make();
  Show(d);
  // Dialog at screen (5, 8): the button at columns 68 to 70 of row 10.
  EXPECT_EQ(Cells(68, 10, 3), "▐↓▌");
  EXPECT_EQ(AttrAt(69, 10), 0x20);  // arrow: application entry 53
  EXPECT_EQ(AttrAt(68, 10), 0x72);  // sides: entry 54
}

TEST_F(HistoryTest, TextIsRecordedWhenTheDialogEndsWithOkOnly) {
  std::string text;
  term.PushText("Глава");
  term.PushKey(kbEnter);
  EXPECT_EQ(Run(text), cmOK);
  term.PushText("отменено");
  term.PushKey(kbEsc);
  EXPECT_EQ(Run(text), cmCancel);
  term.PushText("вторая");
  term.PushKey(kbEnter);
  EXPECT_EQ(Run(text), cmOK);
  EXPECT_EQ(HistoryBuffer().Entries(kFindList), (std::vector<std::string>{Cp("вторая"), Cp("Глава")}));
}

TEST_F(HistoryTest, ChosenEntryGoesIntoTheLineAndMovesToTheFront) {
  HistoryBuffer().Add(kFindList, "first");
  HistoryBuffer().Add(kFindList, "second");
  HistoryBuffer().Add(100, "other list");
  std::string listed;
  std::string text = "typed";
  // Down opens the list (newest first); Down and Enter choose "first"; the
  // dialog's own Enter then ends it.
  term.PushKey(kbDown);
  term.PushKey(kbDown);
  term.OnEmpty([&](TMemoryTerminal& t) {
    if (!listed.empty()) return;
    listed = Screen();
    t.PushKey(kbEnter);
    t.PushKey(kbEnter);
  });
  EXPECT_EQ(Run(text), cmOK);
  EXPECT_EQ(text, "first");
  EXPECT_NE(listed.find("second"), std::string::npos);
  EXPECT_LT(listed.find("second"), listed.find("first"));
  EXPECT_EQ(listed.find("other list"), std::string::npos);
  EXPECT_EQ(HistoryBuffer().Entries(kFindList), (std::vector<std::string>{"first", "second"}));
}

TEST_F(HistoryTest, ClickOpensTheListAndEscKeepsTheText) {
  HistoryBuffer().Add(kFindList, "old");
  std::string text = "kept";
  term.PushClick({69, 10});
  term.PushKey(kbEsc);    // closes the list
  term.PushKey(kbEnter);  // ends the dialog
  EXPECT_EQ(Run(text), cmOK);
  EXPECT_EQ(text, "kept");
}

TEST_F(HistoryTest, ClickOutsideOrOnTheCloseIconClosesTheList) {
  HistoryBuffer().Add(kFindList, "old");
  // The list window opens at dialog (1, 1), screen (6, 9); its close icon
  // is at its columns 2 to 4.
  for (TPoint where : {TPoint{2, 20}, TPoint{9, 9}}) {
    std::string text = "kept";
    term.PushKey(kbDown);
    term.PushClick(where);
    term.PushKey(kbEnter);  // the dialog's, once the list is gone
    EXPECT_EQ(Run(text), cmOK);
    EXPECT_EQ(text, "kept");
  }
}

TEST_F(HistoryTest, AnEmptyHistoryOpensNothing) {
  std::string text = "x";
  term.PushKey(kbDown);
  term.PushKey(kbEnter);  // reaches the dialog, not a list
  EXPECT_EQ(Run(text), cmOK);
  EXPECT_EQ(text, "x");
}

}  // namespace
