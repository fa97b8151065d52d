// The directory scan: fills FileList with the books of the book directory
// that match the book masks, each with a one-line description taken from
// its long name, from the description files, or from its own first lines,
// and links the entries with RecentBooks. These are the application's scan
// operations; it calls them with its own settings.
#pragma once

#include <string>
#include <string_view>

#include "library/file_entry.h"

class TWorkPoll;

struct TScanSettings {
  std::string CurrentDir;        // the book directory, ending in '/'
  std::string BookMasks;         // ';'-separated, default "*.TXT"
  std::string DescriptionMasks;  // ';'-separated, default "*.BBS;DESCRIPT.ION"
  bool UseLongNames = true;
  // Told how far a scan has got; when it says stop, the list keeps what was
  // listed so far (the rest of the descriptions stay empty).
  TWorkPoll* Poll = nullptr;
};

// The separator of lines taken from a book: blank, ■, blank.
std::string_view DescriptionSeparator();

// Adds every book of CurrentDir that matches BookMasks (FileList is not
// emptied first), then ReadDescriptions.
void ScanDirectory(const TScanSettings& settings);
// Adds every file of CurrentDir that matches this one mask.
void AddFiles(const TScanSettings& settings, std::string_view mask);
// Orders FileList (by the names a person sees when long names are on and
// the directory has any, else by FileName), fills empty descriptions from
// the description files, then from the books' own text, and relinks
// FileList and RecentBooks.
void ReadDescriptions(const TScanSettings& settings);
void ClearDescription(TFileEntry& entry);
// For a structured book (FB2, FB2.ZIP, EPUB): its author and title as the
// description when it has none. False for a text book.
bool FillFromTitle(const TScanSettings& settings, TFileEntry& entry);
// A description from the book's first non-blank lines when it has none; a
// structured book's from its author and title.
void FillFromText(const TScanSettings& settings, TFileEntry& entry);
