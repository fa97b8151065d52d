// Check boxes and radio buttons: keys and clicks, the value they exchange,
// and their look.
#include "platform/dialogs/cluster.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/screen/keys.h"

namespace {

using ClusterTest = DialogTest;

// A dialog at screen (10, 5) with the cluster at its (2, 2): items start at
// screen column 12, row 7.
template <typename T>
T* MakeCluster(ClusterTest& t, TDialog*& dialog, int rows, std::uint16_t value) {
  dialog = new TDialog(TRect(10, 4, 60, 14), "T");
  auto* c = new T(TRect(2, 2, 46, 2 + rows), {std::string("~A~lpha"), std::string("~B~eta"),
                                              std::string("~G~amma"), std::string("~D~elta")});
  dialog->Insert(c);
  TDataRecord r{&value};
  dialog->SetData(r);
  (void)t;
  return c;
}

TEST_F(ClusterTest, CheckBoxesToggleBitsWithSpaceHotKeysAndClicks) {
  TDialog* dialog = nullptr;
  auto* boxes = MakeCluster<TCheckBoxes>(*this, dialog, 4, 0x1);
  Show(dialog);
  EXPECT_EQ(Cells(12, 7, 11), " [X] Alpha ");
  EXPECT_EQ(Cells(12, 8, 10), " [ ] Beta ");
  SendKey(dialog, kbDown);
  SendKey(dialog, kbSpace);  // Beta on
  EXPECT_EQ(boxes->Value, 0x3);
  SendKey(dialog, KeyCodeOfChar('g'));  // the focused cluster takes its plain letters
  EXPECT_EQ(boxes->Value, 0x7);
  SendKey(dialog, kbAltA);  // Alpha off
  EXPECT_EQ(boxes->Value, 0x6);
  term.PushEvent(TEvent::MouseAt(evMouseUp, {20, 10}));
  Send(dialog, TEvent::MouseAt(evMouseDown, {20, 10}));  // on "Delta"
  EXPECT_EQ(boxes->Value, 0xE);
  EXPECT_EQ(Cells(12, 10, 11), " [X] Delta ");
  std::uint16_t out = 0;
  TDataRecord r{&out};
  dialog->GetData(r);
  EXPECT_EQ(out, 0xE);
}

TEST_F(ClusterTest, RadioButtonsFollowTheArrowsAndKeepOneChoice) {
  TDialog* dialog = nullptr;
  auto* radio = MakeCluster<TRadioButtons>(*this, dialog, 4, 2);
  Show(dialog);
  EXPECT_EQ(radio->Sel, 2);
  EXPECT_EQ(Cells(12, 9, 11), " (•) Gamma ");
  SendKey(dialog, kbDown);
  EXPECT_EQ(radio->Value, 3);
  SendKey(dialog, kbDown);  // wraps to the first
  EXPECT_EQ(radio->Value, 0);
  SendKey(dialog, kbAltB);
  EXPECT_EQ(radio->Value, 1);
  EXPECT_EQ(Cells(12, 7, 11), " ( ) Alpha ");
  EXPECT_EQ(Cells(12, 8, 10), " (•) Beta ");
}

TEST_F(ClusterTest, ItemsFillColumnsWhenRowsRunOut) {
  TDialog* dialog = nullptr;
  auto* boxes = MakeCluster<TCheckBoxes>(*this, dialog, 2, 0x4);
  Show(dialog);
  // Two rows: Alpha and Beta in the first column, Gamma and Delta in the
  // next, which starts after the longest item plus the icon and a gap.
  EXPECT_EQ(Cells(12, 7, 22), " [ ] Alpha  [X] Gamma ");
  EXPECT_EQ(Cells(12, 8, 22), " [ ] Beta   [ ] Delta ");
  SendKey(dialog, kbRight);
  EXPECT_EQ(boxes->Sel, 2);
  term.PushEvent(TEvent::MouseAt(evMouseUp, {26, 8}));
  Send(dialog, TEvent::MouseAt(evMouseDown, {26, 8}));
  EXPECT_EQ(boxes->Value, 0xC);
}

}  // namespace
