// Where the controls of the search and go-to-line dialogs stand, what they
// say and what they give, for the view of a window over the 80 by 23
// desktop; and the range the go-to-line line accepts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/program_commands.h"
#include "dialog_controls.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/validator.h"
#include "platform/text/cp866.h"
#include "viewer/go_to_line.h"
#include "viewer/search.h"

namespace {

TEST(BookViewDialogs, SearchDialogLayout) {
  std::unique_ptr<TDialog> d(MakeSearchDialog({78, 21}));
  // One row taller than the view's extent shrunk by 7 rows a side: the
  // ё = е box sits under the case box, every other control where it was.
  EXPECT_EQ(d->GetBounds(), TRect(5, 7, 73, 15));
  EXPECT_EQ(cp866::ToUtf8(d->Title), "Поиск");
  EXPECT_EQ(d->GetHelpCtx(), hcFind);
  const std::vector<std::string> expected = {
      "input 255 (2,2)-(66,3)",
      "history 101 (63,2)-(66,3)",
      "checkboxes Учесть ~р~егистр (2,4)-(22,5)",
      "checkboxes ~Ё~ = Е (2,5)-(22,6)",
      "button Ok 10 default (24,4)-(34,6)",
      "button Отмена 11 (36,4)-(46,6)",
      "button ~?~ 9 (48,4)-(55,6)",
  };
  EXPECT_EQ(DialogControls(*d), expected);
  EXPECT_NE(dynamic_cast<TInputLine*>(d->Current), nullptr) << "the focus starts in the input line";
}

TEST(BookViewDialogs, GoToLineDialogLayout) {
  std::unique_ptr<TDialog> d(MakeGoToLineDialog({78, 21}, 979));
  EXPECT_EQ(d->GetBounds(), TRect(22, 7, 56, 14));
  EXPECT_EQ(cp866::ToUtf8(d->Title), "Перейти к...");
  EXPECT_EQ(d->GetHelpCtx(), hcGoToLine);
  const std::vector<std::string> expected = {
      "input 6 (19,2)-(26,3)",
      "label Номер ~c~троки linked (4,2)-(17,3)",
      "button ~O~k 10 default (2,4)-(10,6)",
      "button Отмена 11 (12,4)-(22,6)",
      "button ~?~ 9 (24,4)-(31,6)",
  };
  EXPECT_EQ(DialogControls(*d), expected);
  auto* input = dynamic_cast<TInputLine*>(d->Current);
  // ASSERT ends the test at once, because the next line dereferences the pointer.
  ASSERT_NE(input, nullptr) << "the focus starts in the input line";
  // The pointer is only borrowed from the input line and is good while d lives.
  auto* range = dynamic_cast<TRangeValidator*>(input->Validator.get());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->Min, 0);
  EXPECT_EQ(range->Max, 979);
  // The expected text is turned into code page 866 to match ErrorText, whereas the title above is
  // turned into UTF-8 instead.
  EXPECT_EQ(range->ErrorText(), std::string("Значение должно быть в диапазоне \r\nот 0 до 979"_866));
  struct TCase {
    const char* text;
    bool valid;
  };
  // Both ends of the range and the first number beyond each.
  for (const TCase c : {TCase{"0", true}, TCase{"979", true}, TCase{"980", false}, TCase{"-1", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(range->IsValid(c.text), c.valid);
  }
}

// The expected field is two columns wider than the digits of maxTop but at least 7, and its text
// limit is the digit count but at least 6: 123456 gives limit 6 and width 8, INT32_MAX gives 10
// and 12. The dialog itself keeps its size.
TEST(BookViewDialogs, GoToLineFieldGrowsWithTheGreatestNumber) {
  struct TCase {
    std::int32_t maxTop;
    const char* input;
    TRect bounds;
  };
  const TCase cases[] = {
      {99999, "input 6 (19,2)-(26,3)", TRect(22, 7, 56, 14)},
      {123456, "input 6 (19,2)-(27,3)", TRect(22, 7, 56, 14)},
      {1234567, "input 7 (19,2)-(28,3)", TRect(22, 7, 56, 14)},
      {INT32_MAX, "input 10 (19,2)-(31,3)", TRect(22, 7, 56, 14)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.maxTop);
    std::unique_ptr<TDialog> d(MakeGoToLineDialog({78, 21}, c.maxTop));
    EXPECT_EQ(d->GetBounds(), c.bounds);
    // Relies on the input line being the first control listed.
    EXPECT_EQ(DialogControls(*d).at(0), c.input);
  }
  // A view too narrow for the dialog: it is made wide enough that the
  // widest field stays clear of its frame.
  std::unique_ptr<TDialog> tiny(MakeGoToLineDialog({30, 21}, INT32_MAX));
  // The field ends before column 31 and the frame takes column 32, so one column stays blank
  // between them.
  EXPECT_EQ(tiny->GetBounds().Width(), 33);
}

// With maxTop 0 both ends of the range meet.
TEST(BookViewDialogs, GoToLineInABookShorterThanItsViewAcceptsOnlyZero) {
  std::unique_ptr<TDialog> d(MakeGoToLineDialog({78, 21}, 0));
  auto* input = dynamic_cast<TInputLine*>(d->Current);
  ASSERT_NE(input, nullptr);
  auto* range = dynamic_cast<TRangeValidator*>(input->Validator.get());
  ASSERT_NE(range, nullptr);
  EXPECT_TRUE(range->IsValid("0"));
  EXPECT_FALSE(range->IsValid("1"));
}

}  // namespace
