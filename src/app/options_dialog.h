// The options dialog "Настройки": the book masks, the description masks,
// how many books are remembered, and three switches. What each changed
// value does:
// - masks: used from the next full scan on; the listing shown stays;
// - the number of remembered books: when the next book is remembered;
// - one window only: at the next opening of a book; open windows stay;
// - file names in lists: the next time a selection list is shown;
// - long names: the descriptions are emptied and read again at once, so
//   switching them off replaces long-name descriptions at once, while
//   switching them on shows long names only after the next full scan.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialogs/dialog.h"

class TApplication;
class TCheckBoxes;
class TInputLine;
class TReaderApp;

// Bits of OptionBits, in the order of the check boxes.
enum : std::uint16_t {
  obUseLongNames = 0x0001,
  obShowFileNames = 0x0002,
  obSingleWindow = 0x0004,
};

inline constexpr std::int32_t kMinRecentLimit = 10;
inline constexpr std::int32_t kMaxRecentLimit = 10000;

// The record the dialog exchanges with its controls, in their order.
struct TOptionsData {
  std::string BookMasks;         // at most 255
  std::string DescriptionMasks;  // at most 255
  std::string RecentLimitText;   // at most 5
  std::uint16_t OptionBits;
};

// Keeps the values of the last run until the next one refills it.
inline TOptionsData OptionsData{{}, {}, {}, 0};

// At (12, 5) to (68, 20) in desktop coordinates, not centred.
class TOptionsDialog : public TDialog {
 public:
  TOptionsDialog();

  TInputLine* DescMasksLine = nullptr;
  TInputLine* BookMasksLine = nullptr;
  TInputLine* RecentLimitLine = nullptr;
  TCheckBoxes* OptionBoxes = nullptr;
};

// The application's settings that the dialog edits; RecentLimit and
// ShowFileNames are the program-wide ones.
struct TOptionSettings {
  std::string& BookMasks;
  std::string& DescriptionMasks;
  const std::string& CurrentDir;  // for reading the descriptions again
  bool& UseLongNames;
  bool& SingleWindow;
};

// Runs the dialog over the settings; gives the command that ended it.
std::uint16_t RunOptionsDialog(TApplication& app, const TOptionSettings& settings);
// The handler of cmOptions.
void RunOptionsDialog(TReaderApp& app);
