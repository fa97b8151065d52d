/*
 * Checks the in-memory terminal from both sides: what Flush counts and leaves in the frame, and
 * what GetEvent returns for each kind of scripted input. The output tests draw into a cell buffer,
 * flush it and compare counts or dumps. The input tests push first and then drain the queue, since
 * nothing arrives unless it was scripted.
 */
#include "support/memory_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/commands.h"

namespace {

// Puts one cell per byte, so the text must already be CP866, not UTF-8. Cells outside the buffer
// are skipped while x still advances.
void Write(TCellBuffer& b, int x, int y, std::string_view cp866Text, std::uint8_t attr) {
  for (char c : cp866Text) {
    if (b.Inside(x, y)) b.At(x, y) = TCell{static_cast<std::uint8_t>(c), attr};
    ++x;
  }
}

TEST(MemoryTerminal, WritesOnlyChangedCells) {
  TMemoryTerminal term(80, 25);
  TCellBuffer screen(80, 25);
  // The first flush writes all 2000 cells though the screen is blank, because there is no earlier
  // frame to compare with.
  term.Flush(screen, {0, 0}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 80 * 25);

  term.Flush(screen, {0, 0}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 0);
  EXPECT_EQ(term.LastFlushCounts().Skipped, 80 * 25);

  screen.At(79, 24) = TCell{'x', 0x1E};  // one changed cell writes one cell
  term.Flush(screen, {0, 0}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 1);
  EXPECT_EQ(term.LastFlushCounts().Skipped, 80 * 25 - 1);

  screen.At(79, 24).Attr = 0x1F;  // a colour change alone is a change
  term.Flush(screen, {0, 0}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 1);

  // Forgets what was shown, so the unchanged screen is written whole again.
  term.Invalidate();
  term.Flush(screen, {0, 0}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 80 * 25);
  EXPECT_EQ(term.Flushes(), 5);
  // The five flushes wrote 2000, 0, 1, 1 and 2000 cells: 4002 in total.
  EXPECT_EQ(term.TotalFlushCounts().Written, 2 * 80 * 25 + 2);
}

TEST(MemoryTerminal, DumpsTextAndColours) {
  TMemoryTerminal term(12, 3);
  TCellBuffer screen(12, 3);
  Write(screen, 0, 0, "Книги"_866, 0x70);
  Write(screen, 1, 1, "☺→⌂░╔"_866, 0x1F);
  Write(screen, 10, 2, "Ок"_866, 0x2E);  // the rest falls off the right edge
  term.Flush(screen, {3, 1}, true);
  EXPECT_EQ(term.Dump(),
            "Книги       \n"
            " ☺→⌂░╔      \n"
            "          Ок\n");
  // Two digits a cell make 24 a row. In the first row five cells are 70 and the seven untouched
  // ones keep 07.
  EXPECT_EQ(term.DumpAttrs(),
            "707070707007070707070707\n"
            "071F1F1F1F1F070707070707\n"
            "070707070707070707072E2E\n");
  EXPECT_EQ(term.Cursor(), (TPoint{3, 1}));
  EXPECT_TRUE(term.CursorVisible());
}

TEST(MemoryTerminal, ResizeQueuesAnEventAndRedrawsAll) {
  TMemoryTerminal term(80, 25);
  TCellBuffer screen(80, 25);
  term.Flush(screen, {}, false);
  term.Resize(100, 30);
  EXPECT_EQ(term.Size(), (TPoint{100, 30}));
  TEvent e;
  ASSERT_TRUE(term.GetEvent(e, 0));
  EXPECT_EQ(e.What, evResize);
  screen.Resize(100, 30);
  term.Flush(screen, {}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 100 * 30);
  EXPECT_EQ(term.Frame().Width(), 100);
  // A frame smaller than the terminal is drawn clipped, not refused.
  term.Resize(10, 2);
  // The screen is still 100 by 30 while the terminal is 10 by 2, so only 20 cells are written.
  term.Flush(screen, {}, false);
  EXPECT_EQ(term.LastFlushCounts().Written, 10 * 2);
}

TEST(MemoryTerminal, ScriptedEventsInOrder) {
  TMemoryTerminal term;
  term.PushKey(kbF3);
  term.PushText("Дa");  // Cyrillic Д, Latin a
  term.PushCommand(152);
  term.PushClick({5, 6});
  term.PushWheel({1, 2}, 1);
  term.PushInput("\033[1;5S\033ч\033");  // Ctrl-F4, Alt-ч, a lone Esc
  // QuitWhenEmpty must stay off here: with it GetEvent would return cmQuit forever and the loop
  // below would not end.
  std::vector<TEvent> events;
  TEvent e;
  while (term.GetEvent(e, 0)) events.push_back(e);
  // One key, two typed characters, one command, a press and a release, one wheel turn and three
  // decoded keys make ten.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[0].KeyDown.KeyCode, kbF3);
  EXPECT_EQ(events[1].KeyDown.KeyCode, KeyCodeOfChar(static_cast<std::uint8_t>("Д"_866[0])));
  EXPECT_EQ(events[1].KeyDown.ScanCode(), 0x26);  // Д lies on L
  // The scan code is the high byte, 1E, and the character the low one, 61 for 'a'.
  EXPECT_EQ(events[2].KeyDown.KeyCode, 0x1E61);
  EXPECT_EQ(events[3].What, evCommand);
  EXPECT_EQ(events[3].Message.Command, 152);
  EXPECT_EQ(events[4].What, evMouseDown);
  EXPECT_EQ(events[5].What, evMouseUp);
  EXPECT_EQ(events[5].Mouse.Where, (TPoint{5, 6}));
  EXPECT_EQ(events[6].Mouse.Wheel, 1);
  EXPECT_EQ(events[7].KeyDown.KeyCode, kbCtrlF4);
  // Alt with a Cyrillic letter counts as the Latin key it lies on, here X.
  EXPECT_EQ(events[8].KeyDown.KeyCode, kbAltX);
  EXPECT_EQ(events[9].KeyDown.KeyCode, kbEsc);
}

TEST(MemoryTerminal, EmptyQueueEndsTheLoop) {
  TMemoryTerminal term;
  TEvent e;
  EXPECT_FALSE(term.GetEvent(e, -1));  // nothing scripted: no event, no wait

  int calls = 0;
  term.OnEmpty([&](TMemoryTerminal& t) {
    // Pushes only on the first call; later calls leave the queue empty, so cmQuit gets its turn.
    if (++calls == 1) t.PushKey(kbEnter);
  });
  term.QuitWhenEmpty();
  ASSERT_TRUE(term.GetEvent(e, -1));
  EXPECT_EQ(e.KeyDown.KeyCode, kbEnter);
  for (int i = 0; i < 2; ++i) {  // cmQuit every time it is asked
    ASSERT_TRUE(term.GetEvent(e, -1));
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Message.Command, cmQuit);
  }
  // The handler ran before Enter and before each of the two cmQuit events.
  EXPECT_EQ(calls, 3);
}

// Ctrl-C typed at the terminal is a termination request, not a key; the
// loop then gets no more events and ends as Quit does.
TEST(MemoryTerminal, CtrlCRequestsTermination) {
  TMemoryTerminal term;
  term.PushInput("a\x03");
  term.PushKey(kbF3);
  EXPECT_TRUE(TerminationRequested());
  TEvent e;
  EXPECT_FALSE(term.GetEvent(e, -1));
  // The request is not held by the terminal object, so it is cleared here, which also keeps it
  // from reaching later tests in the process.
  ResetTerminationRequest();
  ASSERT_TRUE(term.GetEvent(e, -1));
  // The 'a' typed before Ctrl-C was kept in the queue, ahead of F3.
  EXPECT_EQ(e.KeyDown.CharCode(), 'a');
}

}  // namespace
