// A dialog built by the layout rule (labels, input lines, one with a range
// validator, check boxes, and OK, Cancel and help buttons in a row): focus,
// Tab order, Enter and Esc, the data record in and out, hot letters and
// what the help button sends.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/validator.h"
#include "platform/screen/keys.h"

namespace {

struct TSettingsDialog {
  TDialog* Dialog;
  TInputLine* Books;
  TInputLine* Descriptions;
  TInputLine* Limit;
  TCheckBoxes* Boxes;
  TButton* Ok;
  TButton* Cancel;
  TButton* Help;
};

TSettingsDialog MakeSettingsDialog() {
  TSettingsDialog s{};
  s.Dialog = new TDialog(TRect(12, 5, 68, 20), "Настройки"_866);
  s.Books = new TInputLine(TRect(2, 3, 54, 4), 255);
  s.Dialog->Insert(new TLabel(TRect(1, 2, 13, 3), "Файлы ~к~ниг:"_866, s.Books));
  s.Dialog->Insert(s.Books);
  s.Descriptions = new TInputLine(TRect(2, 6, 54, 7), 255);
  s.Dialog->Insert(new TLabel(TRect(1, 5, 17, 6), "Файлы ~о~писаний:"_866, s.Descriptions));
  s.Dialog->Insert(s.Descriptions);
  s.Limit = new TInputLine(TRect(29, 8, 37, 9), 5, new TRangeValidator(10, 10000));
  s.Dialog->Insert(new TLabel(TRect(1, 8, 28, 9), "Число ~з~апоминаемых файлов:"_866, s.Limit));
  s.Dialog->Insert(s.Limit);
  s.Boxes = new TCheckBoxes(TRect(2, 10, 41, 13), {std::string("Использовать ~д~линные имена"_866),
                                                   std::string("Показывать ~и~мена файлов в списках"_866),
                                                   std::string("Только ~о~дно окно"_866)});
  s.Dialog->Insert(s.Boxes);
  s.Ok = new TButton(TRect(43, 8, 53, 10), "O~k~", cmOK, bfDefault);
  s.Dialog->Insert(s.Ok);
  s.Cancel = new TButton(TRect(43, 11, 53, 13), "Отмена"_866, cmCancel, bfNormal);
  s.Dialog->Insert(s.Cancel);
  s.Help = new TButton(TRect(38, 8, 43, 10), "~?~", cmHelp, bfNormal);
  s.Dialog->Insert(s.Help);
  return s;
}

struct TSettingsData {
  std::string Books = "*.TXT";
  std::string Descriptions = "*.BBS;DESCRIPT.ION";
  std::string Limit = "50";
  std::uint16_t Bits = 0x3;
  TDataRecord Record() { return {&Books, &Descriptions, &Limit, &Bits}; }
};

using DialogLayoutTest = DialogTest;

TEST_F(DialogLayoutTest, FocusStartsOnTheFirstControlAndTabFollowsInsertionOrder) {
  TSettingsDialog s = MakeSettingsDialog();
  Show(s.Dialog);
  EXPECT_EQ(s.Dialog->Current, s.Books);
  EXPECT_TRUE(s.Books->Focused());
  const TView* order[] = {s.Descriptions, s.Limit, s.Boxes, s.Ok, s.Cancel, s.Help, s.Books};
  for (const TView* expected : order) {
    SendKey(s.Dialog, kbTab);
    EXPECT_EQ(s.Dialog->Current, expected);
  }
  SendKey(s.Dialog, kbShiftTab);
  EXPECT_EQ(s.Dialog->Current, s.Help);
}

TEST_F(DialogLayoutTest, DrawsTitleLabelsLinesBoxesAndButtonsWithShadows) {
  TSettingsDialog s = MakeSettingsDialog();
  TSettingsData data;
  TDataRecord record = data.Record();
  s.Dialog->SetData(record);
  Show(s.Dialog);
  // The dialog's top left is screen (12, 6): the desktop starts on row 1.
  EXPECT_NE(Row(6).find("Настройки"), std::string::npos);
  EXPECT_EQ(Row(8).substr(0, Row(8).find("ниг:") + 7).substr(Row(8).find("Файлы")), "Файлы книг:");
  EXPECT_NE(Row(9).find(" *.TXT "), std::string::npos);
  EXPECT_NE(Row(16).find(" [X] Использовать длинные имена"), std::string::npos);
  EXPECT_NE(Row(17).find(" [X] Показывать имена файлов в списках"), std::string::npos);
  EXPECT_NE(Row(18).find(" [ ] Только одно окно"), std::string::npos);
  // Default button "Ok" at (43, 8)-(53, 10): bar with its title centred, a
  // half-block shadow on the right and a row of upper halves below.
  EXPECT_NE(Row(14).find("    Ok   ▄"), std::string::npos);
  EXPECT_NE(Row(15).find("  ▀▀▀▀▀▀▀▀"), std::string::npos);
  EXPECT_EQ(AttrAt(12 + 47, 14), 0x2B);  // default button: application entry 42
  EXPECT_EQ(AttrAt(12 + 47, 17), 0x20);  // the other button: entry 41
  EXPECT_EQ(AttrAt(12 + 52, 14), 0x70);  // shadow: entry 46
  // The label of the focused line is highlighted; the line in its active colour.
  EXPECT_EQ(AttrAt(12 + 2, 8), 0x7F);   // entry 39
  EXPECT_EQ(AttrAt(12 + 2, 11), 0x70);  // entry 38
  EXPECT_EQ(AttrAt(12 + 3, 9), 0x2F);   // selected text of the line: entry 51
}

TEST_F(DialogLayoutTest, DataRecordGoesInAndComesBackOnOk) {
  TSettingsData data;
  TDataRecord record = data.Record();
  // Typing replaces the selected text of the first line; Alt-Z (the key of
  // "з") goes to the number; Alt-J (the key of "о" in "одно окно") ticks
  // the third box; Enter presses the default button.
  term.PushText("*.DOC");
  term.PushKey(kbAltP);  // "~з~" lies on P
  term.PushText("200");
  term.PushKey(kbAltJ);  // "о" of "Только ~о~дно окно" lies on J
  term.PushKey(kbEnter);
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmOK);
  EXPECT_EQ(data.Books, "*.DOC");
  EXPECT_EQ(data.Descriptions, "*.BBS;DESCRIPT.ION");
  EXPECT_EQ(data.Limit, "200");
  EXPECT_EQ(data.Bits, 0x7);
}

TEST_F(DialogLayoutTest, EscAndCancelLeaveTheRecordUntouched) {
  for (bool byButton : {false, true}) {
    SCOPED_TRACE(byButton);
    TSettingsData data;
    TDataRecord record = data.Record();
    term.PushText("junk");
    term.PushKey(kbTab);
    if (byButton) {
      // "Отмена" has no hot letter: reach it by Tab and press Space.
      for (int i = 0; i < 4; ++i) term.PushKey(kbTab);
      term.PushKey(kbSpace);
    } else {
      term.PushKey(kbEsc);
    }
    TSettingsDialog s = MakeSettingsDialog();
    EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmCancel);
    EXPECT_EQ(data.Books, "*.TXT");
    EXPECT_EQ(data.Bits, 0x3);
  }
}

TEST_F(DialogLayoutTest, EnterOnAFocusedButtonPressesThatButton) {
  TSettingsData data;
  TDataRecord record = data.Record();
  for (int i = 0; i < 5; ++i) term.PushKey(kbTab);  // to "Отмена"
  term.PushKey(kbEnter);
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmCancel);
}

TEST_F(DialogLayoutTest, HelpButtonSendsHelpThroughTheEventFetchAndTheDialogStaysOpen) {
  TSettingsData data;
  TDataRecord record = data.Record();
  term.PushKey(kbAltSlash);  // "~?~"
  term.PushKey(kbEnter);
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmOK);
  ASSERT_GE(app.Fetched.size(), 2u);
  EXPECT_EQ(app.Fetched[0], cmHelp);
  EXPECT_EQ(app.Fetched[1], cmOK);
}

TEST_F(DialogLayoutTest, RangeValidatorKeepsTheDialogOpenWithItsMessage) {
  TSettingsData data;
  TDataRecord record = data.Record();
  term.PushKey(kbAltP);
  term.PushText("9");
  term.PushKey(kbEnter);
  std::string shown;
  int step = 0;
  term.OnEmpty([&](TMemoryTerminal& t) {
    // First the message box waits: look at it and close it; then the dialog
    // still runs with the number line focused: enter a valid number.
    if (step == 0) {
      shown = Screen();
      t.PushKey(kbEnter);
    } else if (step == 1) {
      t.PushText("10");
      t.PushKey(kbEnter);
    }
    ++step;
  });
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmOK);
  EXPECT_NE(shown.find("Ошибка"), std::string::npos);
  EXPECT_NE(shown.find("Значение должно быть в"), std::string::npos);
  EXPECT_NE(shown.find("от 10 до 10000"), std::string::npos);
  EXPECT_EQ(data.Limit, "10");
  EXPECT_EQ(step, 2);
}

TEST_F(DialogLayoutTest, CancelIsNotValidated) {
  TSettingsData data;
  data.Limit = "5";
  TDataRecord record = data.Record();
  term.PushKey(kbEsc);
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmCancel);
  EXPECT_EQ(std::count(app.Fetched.begin(), app.Fetched.end(), cmOK), 0);
}

// Hot letters: which key does what, with the focus on a given control.
struct THotCase {
  const char* Name;
  int FocusTabs;  // Tabs from the first line
  std::uint16_t Key;
  int ExpectCurrent;  // index into the controls below, -1: unchanged
  std::uint16_t ExpectBits;
  const char* ExpectBooks;
};

TEST_F(DialogLayoutTest, HotLettersWorkWithAltInEitherLayoutAndPlainOnlyAsLatinWhenNotTaken) {
  const THotCase cases[] = {
      // Alt with the key of "к" (R) focuses the first line from anywhere.
      {"alt label", 3, kbAltR, 0, 0x3, "*.TXT"},
      // Alt with the key of "д" (L) toggles the first box, even from a line.
      {"alt box from line", 0, kbAltL, 3, 0x2, "*.TXT"},
      // The plain Latin key works while the check boxes do not take it...
      {"plain label", 3, KeyCodeOfChar('r'), 0, 0x3, "*.TXT"},
      {"plain label upper", 3, KeyCodeOfChar('R'), 0, 0x3, "*.TXT"},
      {"plain box", 4, KeyCodeOfChar('l'), 3, 0x2, "*.TXT"},
      // ...but a focused input line takes the letter as text.
      {"plain in line", 0, KeyCodeOfChar('r'), 0, 0x3, "r"},
      // The Cyrillic letter itself is no hot key without Alt.
      {"cyrillic plain", 3, KeyCodeOfChar(static_cast<std::uint8_t>("к"_866[0])), -1, 0x3, "*.TXT"},
  };
  for (const THotCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSettingsDialog s = MakeSettingsDialog();
    TSettingsData data;
    TDataRecord in = data.Record();
    s.Dialog->SetData(in);
    Show(s.Dialog);
    for (int i = 0; i < c.FocusTabs; ++i) SendKey(s.Dialog, kbTab);
    TView* before = s.Dialog->Current;
    SendKey(s.Dialog, c.Key);
    TView* controls[] = {s.Books, s.Descriptions, s.Limit, s.Boxes};
    EXPECT_EQ(s.Dialog->Current, c.ExpectCurrent < 0 ? before : controls[c.ExpectCurrent]);
    TDataRecord out = data.Record();
    s.Dialog->GetData(out);
    EXPECT_EQ(data.Bits, c.ExpectBits);
    EXPECT_EQ(data.Books, c.ExpectBooks);
    app.DeskTop->Destroy(s.Dialog);
  }
}

TEST_F(DialogLayoutTest, TerminalInputReachesTheControls) {
  // As the terminal sends them: Alt with the Cyrillic letter in UTF-8, then
  // text, then Shift-Left twice and a typed letter replacing the selection.
  TSettingsData data;
  TDataRecord record = data.Record();
  term.PushInput(
      "\x1b"
      "з");
  term.PushInput("1234");
  term.PushInput("\x1b[1;2D");
  term.PushInput("\x1b[1;2D");
  term.PushInput("9");
  term.PushInput("\r");
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmOK);
  EXPECT_EQ(data.Limit, "129");
}

TEST_F(DialogLayoutTest, PlainHotLetterOfAButtonPressesItWhenNotTaken) {
  TSettingsData data;
  TDataRecord record = data.Record();
  term.PushKey(kbAltL);              // focus to the check boxes
  term.PushKey(KeyCodeOfChar('k'));  // "O~k~"
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmOK);
  EXPECT_EQ(data.Bits, 0x2);
}

TEST_F(DialogLayoutTest, ClicksFocusPressAndToggle) {
  TSettingsData data;
  TDataRecord record = data.Record();
  // Dialog at screen (12, 6). A click on the third box's text, a click on
  // the label of the number, typing, then a click on the Ok button.
  term.PushClick({12 + 10, 6 + 12});
  term.PushClick({12 + 3, 6 + 8});
  term.PushText("77");
  term.PushClick({12 + 46, 6 + 8});
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmOK);
  EXPECT_EQ(data.Bits, 0x7);
  EXPECT_EQ(data.Limit, "77");
}

TEST_F(DialogLayoutTest, AQuitRequestEndsTheDialogAsCancel) {
  TSettingsData data;
  TDataRecord record = data.Record();
  term.PushText("changed");
  TSettingsDialog s = MakeSettingsDialog();
  EXPECT_EQ(app.ExecuteDialog(s.Dialog, &record), cmCancel);
  EXPECT_EQ(data.Books, "*.TXT");
}

}  // namespace
