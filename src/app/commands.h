// The program's own command numbers and help contexts. The framework's
// commands (cmQuit 1, cmMenu 3, cmClose 4, cmNext 7, cmPrev 8, cmHelp 9,
// cmOK 10, cmCancel 11) are in platform/views/commands.h.
#pragma once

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
  hcBookWindow = 100,
};
