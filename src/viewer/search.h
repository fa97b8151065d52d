// Finding text in a book: the program-wide search record, the search
// dialog, and the search from a book line to the end of the book.
//
// The search gives what looking at one line at a time would give: the first
// book line from the start line on whose shown text holds the text, and the
// first position in it. It finds it faster by reading the book in long runs
// and looking closely only at the lines that may hold it (search_scan.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen/geometry.h"
#include "platform/text/cp866.h"
#include "platform/views/data_record.h"
#include "viewer/search_scan.h"

class TDialog;
class TPager;
class TWorkPoll;

// The history list of the search dialog's input line.
inline constexpr std::uint8_t kSearchHistoryId = 101;

struct TSearchData {
  std::string Text;                 // up to 255 bytes; also the new bookmark's name
  std::uint16_t CaseSensitive = 0;  // the check box: bit 0 set = match case
  std::uint16_t YoAsYe = 0;         // the second box: bit 0 set = ё and е are one letter
  TDataRecord Record() { return {&Text, &CaseSensitive, &YoAsYe}; }
  bool MatchCase() const { return (CaseSensitive & 1) != 0; }
  bool Yo() const { return (YoAsYe & 1) != 0; }
};

// One record for all book windows, kept while the program runs.
inline TSearchData SearchData;

// The ё = е box is remembered across runs as a program-wide entry of
// KALIPSON.EXT (the state file's layout has no room for it).
inline constexpr std::string_view kYoAsYeSetting = "search-yo-as-ye";
// SearchData's box from the loaded entry, and the entry from the box.
void LoadSearchChoices();
void KeepSearchChoices();

// The capitals of code page 866 as UpperChar gives them (ё and Ё stay),
// for n bytes from `from` into `to` (which may be `from`).
void FoldCp866(const char* from, std::size_t n, char* to);

struct TSearchHit {
  std::int32_t Line = -1;  // book line, from 0
  int Pos = 0;             // where the match starts in the line's bytes, from 1
  int Len = 0;             // bytes of the line the match takes
};

// Looks for `text` from book line fromLine to the end of the book, never
// wrapping. An empty text, and one that holds a CR, match no line. A found
// line is left in the pager's window. `poll` is told now and then how many
// of the bytes to the end have been read; when it says stop, nothing is
// found.
// `shown` is how the view shows the book's lines.
struct TSearchShown {
  enc::TEncoding Encoding = enc::TEncoding::Cp866;
  int MaxChars = 255;
};
bool FindText(TPager& pager, std::int32_t fromLine, std::string_view text, bool caseSensitive,
              TSearchHit& hit, TWorkPoll* poll = nullptr, TSearchShown shown = {}, bool yoAsYe = false);

// Looks for `text` in the book lines before beforeLine, the nearest first,
// by the same rules; the file is read backwards in growing blocks, each
// scanned as FindText scans. The window is left where the match is.
bool FindTextBack(TPager& pager, std::int32_t beforeLine, std::string_view text, bool caseSensitive,
                  TSearchHit& hit, TWorkPoll* poll = nullptr, TSearchShown shown = {}, bool yoAsYe = false);

// Every line of the book that holds `text`, in book order, by the same
// rules: `each` is given each hit and the line's shown bytes, and returns
// false to stop. False when the poll or `each` stopped the search.
using TEachHit = std::function<bool(const TSearchHit& hit, std::string_view line)>;
bool FindEveryLine(TPager& pager, std::string_view text, bool caseSensitive, const TEachHit& each,
                   TWorkPoll* poll = nullptr, TSearchShown shown = {}, bool yoAsYe = false);

// The dialog "Поиск" (or another title) for a book view of viewSize, in
// desktop coordinates; its data record is TSearchData::Record().
TDialog* MakeSearchDialog(TPoint viewSize, std::string_view title = {});
