// The two program-wide lists and the settings that shape them. FileList is
// the listing of the directory being browsed; RecentBooks the remembered
// books, the most recently closed first. Records and entries of the same
// file name refer to each other through LinkBooks and LinkEntries.
#pragma once

#include <cstdint>
#include <string_view>

#include "library/book_record.h"
#include "library/bookmark.h"
#include "library/file_entry.h"

// How many books RecentBooks keeps (the options dialog allows 10 to 10000).
inline std::int16_t RecentLimit = 50;
// Whether the selection lists show file names.
inline bool ShowFileNames = true;

inline TFileList FileList;
inline TBookList RecentBooks(50, 5);

// Registers the stream forms of the records (150, 151, 152) and of the
// bookmark list (50). Call once before the state file is read; calling again
// is harmless.
void RegisterLibraryTypes();

// The first record (from position 0) whose FileName equals name byte for byte.
TBookRecord* FindBook(std::string_view name);
// The first entry whose FileName equals name byte for byte.
TFileEntry* FindEntry(std::string_view name);

// Every entry's Book := FindBook(its name), and the found record's Entry := it.
void LinkEntries();
// Every record's Entry := FindEntry(its name), or none.
void LinkBooks();

// Puts a closed book at the front of RecentBooks: an older record of the same
// name goes (its list lives on in whoever still holds it), the list is cut to
// RecentLimit from the end, and both lists are relinked.
void RememberBook(std::string_view file_name, std::string_view directory, std::string_view description,
                  std::int32_t top_line, TBookmarkListPtr bookmarks);
