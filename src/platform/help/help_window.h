// The help window and its viewer. The viewer shows one topic of a help file
// laid out to its width, with cross-references in the keyword colours; Tab
// and Shift-Tab select a reference, Enter or a click follows it, Backspace
// goes back to the topic before. View-local coordinates; the viewer's Delta
// is in lines and columns of the laid-out topic.
//
// When the Help command arrives: ExecuteHelp(app, dir + "KALIPSON.HLP", context).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/views/scroller.h"
#include "platform/views/window.h"

class TApplication;

inline constexpr std::string_view kNoHelpText = " No help available in this context.";

class THelpViewer : public TScroller {
 public:
  // The viewer owns the file; `file` may be nullptr (then nothing has help).
  THelpViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
              std::unique_ptr<THelpFile> file, std::uint16_t context);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;

  // Shows the topic of a context (the no-help line when there is none),
  // from its top, with no cross-reference selected.
  void SwitchToTopic(std::uint16_t context);
  // Goes back to the topic shown before the last switch; false when none.
  bool GoBack();

  std::uint16_t Context() const { return context_; }
  const THelpLayout& Layout() const { return layout_; }
  // Index into Layout().Links of the selected reference; -1 for none.
  int Selected() const { return selected_; }

 private:
  struct TPlace {
    std::uint16_t context;
    TPoint delta;
    int selected;
  };
  // How many earlier topics Backspace can go back through.
  static constexpr std::size_t kBackLimit = 32;

  void Show(std::uint16_t context);
  void Select(int link);
  void Follow();
  int LinkAt(TPoint local) const;

  std::unique_ptr<THelpFile> file_;
  std::uint16_t context_ = 0;
  THelpLayout layout_;
  int selected_ = -1;
  std::vector<TPlace> back_;
};

class THelpWindow : public TWindow {
 public:
  // 50 by 18, centred in its owner, titled "Help", no number.
  THelpWindow(std::unique_ptr<THelpFile> file, std::uint16_t context);

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  THelpViewer* Viewer = nullptr;
};

// Shows the topic of `context` from the help file at `path` in a help window
// run modally in the application, until the user closes it. A missing,
// unreadable or damaged file shows nothing; too little memory for the window
// calls the application's out-of-memory handler. Gives whether the window
// was shown.
bool ExecuteHelp(TApplication& app, std::string_view path, std::uint16_t context);
