// The clock and the free-memory indicator: the time text at the edges of
// the day, redrawing only when the shown value changes, the colour of the
// menu bar's text, and the free-memory figure following a book window.
#include "app/indicators.h"

#include <gtest/gtest.h>

#include "platform/sys/heap.h"
#include "platform/sys/scratch_dir.h"
#include "settings_fixture.h"

namespace {

TEST(ClockIndicator, FormatTimeKeepsTwoDigitsAFieldAtLeast) {
  struct Case {
    std::uint16_t h, m, s;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, "00:00:00"},   {23, 59, 59, "23:59:59"},  {9, 5, 3, "09:05:03"},
      {12, 30, 0, "12:30:00"}, {100, 7, 65, "100:07:65"},  // nothing is cut or checked
  };
  TClockIndicator clock(TRect(0, 0, 9, 1));
  for (const Case& c : cases) EXPECT_EQ(clock.FormatTime(c.h, c.m, c.s), c.text) << c.text;
}

// Counts its draws, to see that a poll without a change draws nothing.
class TCountingClock : public TClockIndicator {
 public:
  using TClockIndicator::TClockIndicator;
  void Draw() override {
    ++Draws;
    TClockIndicator::Draw();
  }
  int Draws = 0;
};

class ClockTest : public SettingsTest {
 protected:
  ClockTest() {
    sys::SetClockSource(TestClock);
    TestNow = {23, 59, 59, 0};
    app->Destroy(app->Clock);
    clock = new TCountingClock(ClockIndicatorBounds(app->GetExtent()));
    app->Insert(clock);
    app->Clock = clock;
    clock->Draws = 0;
  }
  std::string Shown() const { return Row(0).substr(Row(0).size() - 9); }

  TCountingClock* clock = nullptr;
};

TEST_F(ClockTest, StaysBlankUntilTheSecondsMoveThenStepsOverMidnight) {
  clock->Poll();
  EXPECT_EQ(Shown(), "         ");
  EXPECT_EQ(clock->Draws, 0);

  TestNow = {0, 0, 0, 0};
  clock->Poll();
  EXPECT_EQ(Shown(), "00:00:00 ");
  EXPECT_EQ(clock->TimeText, "00:00:00");

  // Hundredths move, the seconds do not: nothing is drawn.
  TestNow.Hundredths = 50;
  clock->Poll();
  EXPECT_EQ(clock->Draws, 1);

  TestNow = {23, 59, 59, 0};
  clock->Poll();
  EXPECT_EQ(Shown(), "23:59:59 ");
  EXPECT_EQ(clock->Draws, 2);
}

TEST_F(ClockTest, IdleMomentsAWholeMinuteApartKeepTheOldMinute) {
  TestNow = {10, 0, 5, 0};
  clock->Poll();
  EXPECT_EQ(Shown(), "10:00:05 ");
  TestNow = {10, 1, 5, 0};
  clock->Poll();
  EXPECT_EQ(Shown(), "10:00:05 ");
  TestNow = {10, 1, 6, 0};
  clock->Poll();
  EXPECT_EQ(Shown(), "10:01:06 ");
}

TEST_F(ClockTest, DrawsInTheMenuTextColour) {
  TestNow = {8, 15, 0, 0};
  clock->Poll();
  std::uint8_t menuText = ReaderPalettes()[0][2];
  for (int x = 71; x < 80; ++x) EXPECT_EQ(AttrAt(x, 0), menuText) << x;
}

TEST_F(ClockTest, BothIndicatorsKeepToTheRightEndsWhenTheScreenSizeChanges) {
  sys::SetHeapLimit(sys::HeapInUse() + 50'000'000);
  TestNow = {8, 15, 0, 0};
  clock->Poll();
  for (TPoint size : {TPoint{100, 30}, TPoint{60, 20}, TPoint{80, 25}}) {
    SCOPED_TRACE(std::to_string(size.X) + " by " + std::to_string(size.Y));
    term.Resize(size.X, size.Y);
    app->Resize(term.Size());
    EXPECT_EQ(clock->GetBounds(), TRect(size.X - 9, 0, size.X, 1));
    EXPECT_EQ(app->Heap->GetBounds(), TRect(size.X - 10, size.Y - 1, size.X, size.Y));
    EXPECT_EQ(Shown(), "08:15:00 ");
    std::string figure = std::to_string(app->Heap->ShownFree);
    std::string bottom = Row(size.Y - 1);
    EXPECT_EQ(bottom.substr(bottom.size() - 10), std::string(10 - figure.size(), ' ') + figure);
  }
  sys::SetHeapLimit(-1);
}

TEST_F(SettingsTest, HeapFigureIsRightAlignedAndFollowsABookWindow) {
  TScratchDir dir;
  dir.Write("BOOK.TXT", "Первая строка\r\nВторая строка\r\n"_866);
  // A fixed limit, so the figure changes only with what the program holds.
  sys::SetHeapLimit(sys::HeapInUse() + 50'000'000);
  app->Heap->DrawView();
  std::int32_t before = app->Heap->ShownFree;
  std::string figure = std::to_string(before);
  EXPECT_EQ(Row(24).substr(Row(24).size() - 10), std::string(10 - figure.size(), ' ') + figure);
  EXPECT_EQ(AttrAt(79, 24), ReaderPalettes()[0][2]);

  TBookWindow* w = Open(dir.Dir(), "BOOK.TXT");
  ASSERT_NE(w, nullptr);
  app->Heap->Poll();
  std::int32_t open = app->Heap->ShownFree;
  // The pager's buffers alone take more than 64 kilobytes.
  EXPECT_LT(open, before - 65536);

  app->DeskTop->Destroy(w);
  app->Heap->Poll();
  EXPECT_GT(app->Heap->ShownFree, open + 65536);
  sys::SetHeapLimit(-1);
}

class TCountingHeap : public THeapIndicator {
 public:
  using THeapIndicator::THeapIndicator;
  void Draw() override {
    ++Draws;
    THeapIndicator::Draw();
  }
  int Draws = 0;
};

TEST_F(SettingsTest, HeapIndicatorRedrawsOnlyWhenTheFigureChanges) {
  sys::SetHeapLimit(sys::HeapInUse() + 50'000'000);
  app->Destroy(app->Heap);
  auto* heap = new TCountingHeap(HeapIndicatorBounds(app->GetExtent()));
  app->Insert(heap);
  app->Heap = heap;
  heap->Poll();
  int draws = heap->Draws;
  std::int32_t shown = heap->ShownFree;
  heap->Poll();
  heap->Poll();
  EXPECT_EQ(heap->Draws, draws);
  auto block = std::make_unique<char[]>(100000);
  // The pointer escapes through a volatile, so no optimiser drops the block.
  char* volatile escaped = block.get();
  static_cast<void>(escaped);
  heap->Poll();
  EXPECT_EQ(heap->Draws, draws + 1);
  EXPECT_LE(heap->ShownFree, shown - 100000);
  sys::SetHeapLimit(-1);
}

}  // namespace
