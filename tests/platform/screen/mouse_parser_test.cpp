/*
 * Calls TMouseParser directly, without the decoder around it, and checks the status, the byte
 * count and the event that a report gives. Both report forms share the held button: the press read
 * by ParseSgr is what ParseX10 releases.
 */
#include "platform/screen/mouse_parser.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseParser, ReturnsTheEventAndTheBytesItTook) {
  TMouseParser mouse;
  mouse.SetScreenSize({80, 25});
  // A report with these parameters would be 9 bytes long; Used gives back the 12 passed in, so the
  // caller's count is what matters.
  const TParsed press = mouse.ParseSgr("0;5;7", 'M', 12, 0);
  ASSERT_EQ(press.Status, TParseStatus::Complete);
  EXPECT_EQ(press.Used, 12u);
  ASSERT_TRUE(press.Event);
  EXPECT_EQ(press.Event->What, evMouseDown);
  EXPECT_EQ(press.Event->Mouse.Where, (TPoint{4, 6}));

  // The old form names no button on release: the one held goes up.
  const TParsed release = mouse.ParseX10("\033[M#%'", 50);
  ASSERT_EQ(release.Status, TParseStatus::Complete);
  EXPECT_EQ(release.Used, 6u);
  ASSERT_TRUE(release.Event);
  EXPECT_EQ(release.Event->What, evMouseUp);
  EXPECT_EQ(release.Event->Mouse.Buttons, mbLeftButton);
}

TEST(MouseParser, UnfinishedAndForeignReports) {
  TMouseParser mouse;
  mouse.SetScreenSize({80, 25});
  EXPECT_EQ(mouse.ParseX10("\033[M#", 0).Status, TParseStatus::Partial);
  struct TCase {
    const char* Params;
    char Final;
  };
  const TCase dropped[] = {{"0;81;1", 'M'}, {"0;0;1", 'M'}, {"0;5", 'M'}, {"0;5;5", 'X'}, {"0;;5", 'M'}};
  for (const TCase& c : dropped) {
    SCOPED_TRACE(c.Params);
    const TParsed r = mouse.ParseSgr(c.Params, c.Final, 9, 0);
    EXPECT_EQ(r.Status, TParseStatus::Discard);
    EXPECT_EQ(r.Used, 9u);
    EXPECT_FALSE(r.Event);
  }
}

}  // namespace
