// The sixteen colours of the PC's text screen on a terminal that can change
// its own: set at start, the terminal's own given back at the end and while
// the program is suspended, set again when it goes on. Stock xterm's
// colour 7 is near-white, which leaves white frames on light grey almost
// unseen; the PC's light grey keeps them apart.
#pragma once

#include <array>
#include <cstdint>

// A colour as curses takes it: each part 0..1000.
struct TRgb {
  short R = 0;
  short G = 0;
  short B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// The PC's colours in PC order (black, blue, green, cyan, red, magenta,
// brown, light grey, then the bright eight).
extern const std::array<TRgb, 16> kPcColours;

// The curses colour of a PC colour (0..15): curses orders the primaries
// red, green, blue, the PC blue, green, red.
int CursesColourOfPc(int pc);

// What the terminal can do with its colours.
class TColourPort {
 public:
  virtual ~TColourPort() = default;
  // Whether it can change its colours and also put its own back; a terminal
  // that cannot do both is left as it is.
  virtual bool CanChangeAndRestore() const = 0;
  // Colours the program uses: 16, 8 or 0.
  virtual int Colours() const = 0;
  virtual void SetColour(int cursesColour, TRgb rgb) = 0;
  // The terminal's own colours again.
  virtual void RestoreColours() = 0;
};

class TPcColours {
 public:
  explicit TPcColours(TColourPort& port) : port_(port) {}
  // Sets the PC colours where the port allows; does nothing when set.
  void Take();
  // Gives the terminal its own colours back when they were changed.
  void GiveBack();
  bool Taken() const { return taken_; }

 private:
  TColourPort& port_;
  bool taken_ = false;
};
