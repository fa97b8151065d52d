// The PC colours on a terminal that can change its own: which terminals get
// them, which curses colour gets which PC colour, and that the terminal's
// own come back once for every time they were replaced (exit, suspend),
// never on a terminal that was left alone.
#include "platform/screen/pc_colours.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TFakePort : public TColourPort {
 public:
  TFakePort(bool can, int colours) : can_(can), colours_(colours) {}
  bool CanChangeAndRestore() const override { return can_; }
  int Colours() const override { return colours_; }
  void SetColour(int cursesColour, TRgb rgb) override {
    Set[cursesColour] = rgb;
    ++Sets;
  }
  void RestoreColours() override { ++Restores; }

  std::map<int, TRgb> Set;
  int Sets = 0;
  int Restores = 0;

 private:
  bool can_;
  int colours_;
};

TEST(PcColours, OnlyATerminalThatCanChangeAndRestoreGetsThem) {
  struct TCase {
    bool Can;
    int Colours;
    int Expected;
  };
  for (const TCase& c : {TCase{true, 16, 16}, TCase{true, 8, 8}, TCase{true, 0, 0}, TCase{false, 16, 0}}) {
    SCOPED_TRACE(std::to_string(c.Can) + " " + std::to_string(c.Colours));
    TFakePort port(c.Can, c.Colours);
    TPcColours colours(port);
    colours.Take();
    EXPECT_EQ(port.Sets, c.Expected);
    EXPECT_EQ(colours.Taken(), c.Expected > 0);
    colours.GiveBack();
    EXPECT_EQ(port.Restores, c.Expected > 0 ? 1 : 0) << "a terminal left alone is not reset";
  }
}

TEST(PcColours, CursesColoursGetThePcColoursOfTheirPlace) {
  TFakePort port(true, 16);
  TPcColours colours(port);
  colours.Take();
  ASSERT_EQ(port.Set.size(), 16u);
  // curses: 1 red, 3 yellow, 4 blue, 7 white, 11 bright yellow, 14 bright
  // cyan; the PC's 4 red, 6 brown, 1 blue, 7 light grey, 14 yellow, 11 light cyan.
  EXPECT_EQ(port.Set[1], (TRgb{667, 0, 0}));
  EXPECT_EQ(port.Set[3], (TRgb{667, 333, 0}));
  EXPECT_EQ(port.Set[4], (TRgb{0, 0, 667}));
  EXPECT_EQ(port.Set[7], (TRgb{667, 667, 667}));
  EXPECT_EQ(port.Set[8], (TRgb{333, 333, 333}));
  EXPECT_EQ(port.Set[11], (TRgb{1000, 1000, 333}));
  EXPECT_EQ(port.Set[14], (TRgb{333, 1000, 1000}));
  EXPECT_EQ(port.Set[15], (TRgb{1000, 1000, 1000}));
  for (int pc = 0; pc < 16; ++pc)
    EXPECT_EQ(port.Set[CursesColourOfPc(pc)], kPcColours[static_cast<std::size_t>(pc)]);
}

TEST(PcColours, SuspendAndResumeGiveBackAndTakeAgainOnceEach) {
  TFakePort port(true, 16);
  TPcColours colours(port);
  colours.Take();
  colours.Take();  // already set: nothing more
  EXPECT_EQ(port.Sets, 16);
  colours.GiveBack();  // suspended
  colours.GiveBack();
  EXPECT_EQ(port.Restores, 1);
  colours.Take();  // going on
  EXPECT_EQ(port.Sets, 32);
  colours.GiveBack();  // the exit
  EXPECT_EQ(port.Restores, 2);
  EXPECT_FALSE(colours.Taken());
}

}  // namespace
