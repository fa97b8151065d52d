// Input lines: editing keys, selection, insert and overwrite, the length
// limit, Cyrillic typing, sideways scrolling with its arrows, the mouse and
// a validator that refuses what it cannot take.
#include "platform/dialogs/input_line.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/screen/keys.h"

namespace {

class InputLineTest : public DialogTest {
 protected:
  // A line at dialog (2, 2), so its column 0 is screen column 10.
  TInputLine* Make(const std::string& text, int width = 22, int maxLen = 30, TValidator* v = nullptr) {
    dialog = new TDialog(TRect(8, 4, 48, 12), "T");
    auto* line = new TInputLine(TRect(2, 2, 2 + width, 3), maxLen, v);
    dialog->Insert(line);
    std::string data = text;
    TDataRecord r{&data};
    dialog->SetData(r);
    Show(dialog);
    return line;
  }
  TDialog* dialog = nullptr;
};

struct TKeyStep {
  std::uint16_t Key;
  std::uint8_t Shift = 0;
};

struct TEditCase {
  const char* Name;
  const char* Start;
  std::vector<TKeyStep> Keys;
  const char* Typed;  // typed after the keys
  const char* Expect;
  int ExpectCursor;
};

TEST_F(InputLineTest, EditingKeys) {
  const TEditCase cases[] = {
      {"typing replaces the text selected on focus", "hello", {}, "ab", "ab", 2},
      {"backspace at the end", "hello", {{kbEnd}, {kbBack}}, "", "hell", 4},
      {"del at the start", "hello", {{kbHome}, {kbDel}}, "", "ello", 0},
      {"insert in the middle", "hello", {{kbEnd}, {kbLeft}, {kbLeft}}, "X", "helXlo", 4},
      {"right stops at the end", "ab", {{kbHome}, {kbRight}, {kbRight}, {kbRight}}, "c", "abc", 3},
      {"ins switches to overwrite", "hello", {{kbHome}, {kbIns}}, "XY", "XYllo", 2},
      {"overwrite at the end appends", "ab", {{kbEnd}, {kbIns}}, "cd", "abcd", 4},
      {"ctrl-left by words", "one two six", {{kbEnd}, {kbCtrlLeft}, {kbCtrlLeft}}, "_", "one _two six", 5},
      {"ctrl-right by words", "one two six", {{kbHome}, {kbCtrlRight}}, "_", "one _two six", 5},
      {"shift-left selects", "hello", {{kbEnd}, {kbLeft, kbShift}, {kbLeft, kbShift}}, "Z", "helZ", 4},
      {"shift-home then del", "hello", {{kbEnd}, {kbHome, kbShift}, {kbDel}}, "", "", 0},
      {"backspace removes the selection", "hello", {{kbBack}}, "", "", 0},
      {"ctrl-y clears", "hello", {{kbHome}, {kbCtrlY}}, "", "", 0},
      {"the limit stops typing", "0123456789AB", {{kbEnd}}, "abc", "0123456789AB", 12},
  };
  for (const TEditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInputLine* line = Make(c.Start, 22, 12);
    for (const TKeyStep& k : c.Keys) SendKey(dialog, k.Key, k.Shift);
    Type(dialog, c.Typed);
    EXPECT_EQ(line->Data, c.Expect);
    EXPECT_EQ(line->CurPos, c.ExpectCursor);
    app.DeskTop->Destroy(dialog);
  }
}

TEST_F(InputLineTest, CyrillicArrivesAsCp866AndOtherKeysPassOn) {
  TInputLine* line = Make("");
  Type(dialog, "Привет, Ёж");
  EXPECT_EQ(line->Data, Cp("Привет, Ёж"));
  // Keys without a character are not the line's: they stay for others.
  for (std::uint16_t key : {kbAltX, kbF3, kbEnter, kbEsc, kbUp}) {
    TEvent e = TEvent::Key(key);
    line->HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown) << key;
  }
  EXPECT_EQ(line->Data, Cp("Привет, Ёж"));
}

TEST_F(InputLineTest, LongTextScrollsSidewaysWithArrowsAtTheHiddenEnds) {
  // 8 columns: the text shows in columns 1 to 6.
  TInputLine* line = Make("abcdefghij", 8);
  // Focus selects all and puts the cursor after the end.
  EXPECT_EQ(line->CurPos, 10);
  EXPECT_EQ(Cells(10, 7, 8), "◄fghij  ");
  SendKey(dialog, kbHome);
  EXPECT_EQ(Cells(10, 7, 8), " abcdef►");
  EXPECT_EQ(AttrAt(17, 7), 0x1A);  // the arrows' colour: application entry 52
  for (int i = 0; i < 7; ++i) SendKey(dialog, kbRight);
  EXPECT_EQ(line->FirstPos, 2);
  EXPECT_EQ(Cells(10, 7, 8), "◄cdefgh►");
  app.Flush();
  EXPECT_TRUE(term.CursorVisible());
  EXPECT_EQ(term.Cursor(), (TPoint{10 + 1 + 7 - 2, 7}));
}

TEST_F(InputLineTest, ATextThatFitsIsShownWholeWithTheCursorAfterIt) {
  // 7 columns, 5 of them for text: "71627" fills them and is not scrolled.
  TInputLine* line = Make("71627", 7);
  EXPECT_EQ(line->FirstPos, 0);
  EXPECT_EQ(Cells(10, 7, 7), " 71627 ");
  app.Flush();
  EXPECT_EQ(term.Cursor(), (TPoint{10 + 6, 7}));
  Type(dialog, "123456");
  EXPECT_EQ(Cells(10, 7, 7).rfind("◄", 0), 0u) << "a longer text still scrolls";
}

TEST_F(InputLineTest, DataIsCutToTheMaximumAndReadBack) {
  dialog = new TDialog(TRect(8, 4, 48, 12), "T");
  auto* line = new TInputLine(TRect(2, 2, 20, 3), 255);
  dialog->Insert(line);
  std::string data(300, 'x');
  TDataRecord r{&data};
  dialog->SetData(r);
  EXPECT_EQ(line->Data.size(), 255u);
  r.Rewind();
  dialog->GetData(r);
  EXPECT_EQ(data, std::string(255, 'x'));
  delete dialog;
}

TEST_F(InputLineTest, ClickPlacesTheCursorAndDragSelects) {
  TInputLine* line = Make("hello world");
  SendKey(dialog, kbHome);
  // Column 0 of the line is screen column 10, its text starts at 11.
  term.PushEvent(TEvent::MouseAt(evMouseUp, {11 + 6, 7}));
  Send(dialog, TEvent::MouseAt(evMouseDown, {11 + 6, 7}));
  EXPECT_EQ(line->CurPos, 6);
  EXPECT_EQ(line->SelStart, line->SelEnd);
  term.PushEvent(TEvent::MouseAt(evMouseMove, {11 + 11, 7}));
  term.PushEvent(TEvent::MouseAt(evMouseUp, {11 + 11, 7}));
  Send(dialog, TEvent::MouseAt(evMouseDown, {11 + 6, 7}));
  EXPECT_EQ(line->SelStart, 6);
  EXPECT_EQ(line->SelEnd, 11);
  Type(dialog, "there");
  EXPECT_EQ(line->Data, "hello there");
}

TEST_F(InputLineTest, ValidatorRefusesWhatItCannotTake) {
  TInputLine* line = Make("", 22, 5, new TRangeValidator(0, 99999));
  Type(dialog, "1a-2+ 3");
  EXPECT_EQ(line->Data, "12+3");
}

}  // namespace
