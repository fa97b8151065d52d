// The two program-wide lists and the settings that shape them. FileList is
// the listing of the directory being browsed; RecentBooks the remembered
// books, the most recently closed first. An entry and the record that stands
// for its book refer to each other through LinkBooks and LinkEntries: the
// record of that very book, or one of the same name whose own book no longer
// exists (a library that was moved); two different books never share one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/book_record.h"
#include "library/bookmark.h"
#include "library/file_entry.h"

// How many books RecentBooks keeps (the options dialog allows 10 to 10000).
inline std::int16_t RecentLimit = 50;
// Whether the selection lists show file names.
inline bool ShowFileNames = true;

inline TFileList FileList;
// The directory FileList lists, ending in '/'; the scan sets it.
inline std::string FileListDirectory;
inline TBookList RecentBooks(50, 5);

// Registers the stream forms of the records (150, 151, 152) and of the
// bookmark list (50). Call once before the state file is read; calling again
// is harmless.
void RegisterLibraryTypes();

// The record that stands for the book `name` (byte for byte) of `directory`,
// of the real name `realName` when it is known: the first one of that
// directory, else the first of that name whose own book no longer exists;
// none otherwise.
TBookRecord* FindBook(std::string_view name, std::string_view directory, std::string_view realName = {});
// The first entry whose FileName equals name byte for byte.
TFileEntry* FindEntry(std::string_view name);

// Every entry's Book := FindBook(its name, FileListDirectory), and the found
// record's Entry := it.
void LinkEntries();
// Every record's Entry := the entry of its name when it is the record that
// entry takes, else none.
void LinkBooks();

// Puts a closed book at the front of RecentBooks: its older record goes (its
// list lives on in whoever still holds it), the list is cut to RecentLimit
// from the end, and both lists are relinked. The older record is the one of
// the same directory, or the moved one the window was opened from (it holds
// that record's bookmark list); a record of another book stays.
// `real_name` is the book's name on disk; when empty, that of the file
// `file_name` opens now.
void RememberBook(std::string_view file_name, std::string_view directory, std::string_view description,
                  std::int32_t top_line, TBookmarkListPtr bookmarks, std::string_view real_name = {});
