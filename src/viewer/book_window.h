// The book window: one book read in a window over the desktop, with the
// vertical scroll bar, the history indicator (left) and the line indicator
// (right) on the bottom frame line, and the book view inside the frame.
// Window-local coordinates. The window can only be closed: no move, resize
// or zoom.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "library/bookmark.h"
#include "platform/views/window.h"
#include "viewer/pager.h"

class TBookView;
class TLineIndicator;
class THistoryIndicator;
class TModeIndicator;

class TBookWindow : public TWindow {
 public:
  // Opens directory + fileName (or `source` under those names, for tests).
  // The view is inserted only when the book opened; topLine (0: the start)
  // is then lowered to the last screenful when the book is shorter. Ask
  // Valid(cmValid) before inserting the window.
  TBookWindow(const TRect& bounds, std::string_view fileName, std::string_view directory,
              std::string_view description, std::int32_t topLine, TBookmarkListPtr bookmarks, int number,
              std::unique_ptr<TBookSource> source = nullptr, int windowSize = TPager::kDefaultWindow);
  // Lets go of a view that was never inserted (it remembers nothing).
  ~TBookWindow() override;

  // For cmValid: false when the book could not be opened or memory was
  // short, after telling the user why in an error box.
  bool Valid(std::uint16_t command) override;

  TBookView* View = nullptr;
  std::string FileName;
  std::string Directory;
  std::string Description;
  TLineIndicator* LineIndicator = nullptr;
  THistoryIndicator* HistoryIndicator = nullptr;
  TModeIndicator* ModeIndicator = nullptr;

  // Puts the mode mark beside the line indicator and redraws the frame.
  void UpdateModeIndicator();

 private:
  bool viewInserted_ = false;
};
