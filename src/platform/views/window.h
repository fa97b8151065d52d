// A window: a group with a frame, a title, a number and flags, selected by
// Alt+digit and closed by the Close command. Window-local coordinates: the
// frame takes row 0, row Size.Y - 1, column 0 and column Size.X - 1.
#pragma once

#include <string>
#include <string_view>

#include "platform/views/group.h"

class TFrame;
class TScrollBar;

// Window flags.
enum : std::uint8_t {
  wfMove = 0x01,
  wfGrow = 0x02,
  wfClose = 0x04,
  wfZoom = 0x08,
};

// Window palette selectors: which eight entries of the application palette
// the window's colours 1..8 name.
enum : std::uint8_t {
  wpBlueWindow = 0,  // entries 8..15
  wpCyanWindow = 1,  // entries 16..23
  wpGrayWindow = 2,  // entries 24..31
};

// A window without a number.
inline constexpr int wnNoNumber = 0;

// Options of StandardScrollBar.
enum : std::uint16_t {
  sbHorizontal = 0x0000,
  sbVertical = 0x0001,
  sbHandleKeyboard = 0x0002,
};

class TWindow : public TGroup {
 public:
  // Numbers 1..9 are shown in the frame and reachable with Alt+digit; others
  // only keep windows apart.
  TWindow(const TRect& bounds, std::string_view title, int number);

  // Closes the window when Valid(cmClose) allows it: the owner destroys it.
  // The window must not be touched afterwards.
  virtual void Close();
  // The frame the constructor inserts; nullptr for a window without one.
  virtual TFrame* InitFrame(TRect bounds);
  // A scroll bar on the frame (vertical on the right column, horizontal on
  // the bottom row), inserted into the window.
  TScrollBar* StandardScrollBar(std::uint16_t options);
  // The title the frame shows, cut to maxSize characters.
  virtual std::string GetTitle(int maxSize) const;

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  // Follows a resized owner: covering it when it covered it before, else
  // keeping its size at the place it asked for, moved only as far as it
  // must to stay inside; a centred window is centred again.
  void CalcBounds(TRect& bounds, TPoint delta) const override;
  void FollowOwner(TPoint delta) override;

  std::uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
  std::string Title;
  int Number = wnNoNumber;
  std::uint8_t Palette = wpBlueWindow;
  TFrame* Frame = nullptr;

 protected:
  // Inserts the frame; derived constructors that replace InitFrame call it
  // again themselves (a constructor does not reach derived overrides).
  void InsertFrame();

 private:
  // Where the window asked to stand: the bounds it was given, not the ones
  // a smaller owner pushed it to. Bounds set since the last fit count as a
  // new request.
  TRect Home() const;
  bool CoversOwner(const TRect& bounds, TPoint delta) const;

  TRect home_;
  TRect fitted_;  // what the last resize of the owner gave
  bool hasFitted_ = false;
};
