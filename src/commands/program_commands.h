// The program's own command numbers and help contexts, named by every layer
// from the library up. The framework's commands (cmQuit 1, cmMenu 3,
// cmClose 4, cmNext 7, cmPrev 8, cmHelp 9, cmOK 10, cmCancel 11) are in
// platform/views/commands.h; the checks below keep the two sets apart.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/views/commands.h"

enum : std::uint16_t {
  cmRecentBooks = 151,
  cmSelectBook = 152,
  cmOptions = 153,
  cmColors = 154,
  cmChangeBookDir = 155,
  cmNewBookmark = 156,
  cmBookmarkList = 157,
  cmFindText = 158,
  cmFindAgain = 159,
  cmClearRecent = 160,
  cmCurrentBookmark = 161,
  cmBack = 162,
  cmGoToLine = 163,
  cmContents = 164,
  cmFindAll = 165,
  cmFindBack = 166,
  // The book window's keys Ctrl-E and Ctrl-W, named in its menu.
  cmCycleEncoding = 167,
  cmToggleWrap = 168,
};

// Help contexts; they also choose the status line. Context 4 is not used.
enum : std::uint16_t {
  hcFind = 1,
  hcChangeDir = 2,
  hcColors = 3,
  hcBookmarkList = 5,
  hcSelectBook = 6,
  hcRecentBooks = 7,
  hcOptions = 8,
  hcGoToLine = 9,
  hcContents = 10,
  hcFindAll = 11,
  hcBookWindow = 100,
};

namespace program_commands {

// Every command number in use, the framework's first. A new command goes
// into its enum above and into this table.
inline constexpr auto kCommands = std::to_array<std::uint16_t>(
    {cmValid, cmQuit, cmError, cmMenu, cmClose, cmZoom, cmResize, cmNext, cmPrev, cmHelp, cmOK, cmCancel,
     cmYes, cmNo, cmDefault, cmReceivedFocus, cmReleasedFocus, cmCommandSetChanged, cmScrollBarChanged,
     cmScrollBarClicked, cmSelectWindowNum, cmListItemSelected, cmRecordHistory, cmGrabDefault,
     cmReleaseDefault,
     // The program's own; below 256, so that each can be disabled.
     cmRecentBooks, cmSelectBook, cmOptions, cmColors, cmChangeBookDir, cmNewBookmark, cmBookmarkList,
     cmFindText, cmFindAgain, cmClearRecent, cmCurrentBookmark, cmBack, cmGoToLine, cmContents, cmFindAll,
     cmFindBack, cmCycleEncoding, cmToggleWrap});

inline constexpr auto kHelpContexts =
    std::to_array<std::uint16_t>({hcNoContext, hcFind, hcChangeDir, hcColors, hcBookmarkList, hcSelectBook,
                                  hcRecentBooks, hcOptions, hcGoToLine, hcContents, hcFindAll, hcBookWindow});

template <std::size_t N>
constexpr bool AllDistinct(std::array<std::uint16_t, N> values) {
  std::sort(values.begin(), values.end());
  return std::adjacent_find(values.begin(), values.end()) == values.end();
}

static_assert(AllDistinct(kCommands), "two commands share a number");
static_assert(AllDistinct(kHelpContexts), "two help contexts share a number");
static_assert(std::all_of(kCommands.begin(), kCommands.end(),
                          [](std::uint16_t command) { return command < 256; }),
              "a command above 255 could not be disabled");

}  // namespace program_commands
