// Remembered books follow their files by real name. A generated short name
// can pass to a neighbour (two long names may hash alike, and a clash is
// settled by byte order), so the short name a record keeps in KALIPSON.DAT
// is only the key that joins it with its line of KALIPSON.EXT, where the
// real name is kept; these bring the keys up to date with the disk.
//
//   LearnRealNames(RecentBooks, BookExtras);   // after both files are read
//   FollowRealNames(RecentBooks, BookExtras);  // the short names of now
//   KeepRealNames(RecentBooks, BookExtras);    // before KALIPSON.EXT is written
#pragma once

#include <string_view>

#include "library/book_extras.h"
#include "library/book_record.h"

// Whether `record` stands for the book of the real name `realName` and the
// short name `shortName`: by real name when both are known, else (a record
// of an earlier version, a book not found on disk) by short name.
bool IsBookOf(const TBookRecord& record, std::string_view realName, std::string_view shortName);

// Every record without a real name takes the one `extras` keeps for it, else
// the real name of the file its short name opens now (an earlier version's
// record, or a book whose real name is its short name).
void LearnRealNames(TBookList& books, const TBookExtras& extras);

// Every record whose book is there takes the short name its real name has
// now; a record whose book is gone keeps a short name that no file or other
// record of its directory has, so that it stands for no other book. The
// lines of `extras` move with the records. With `onlyDirectory`, only the
// records of that directory.
void FollowRealNames(TBookList& books, TBookExtras& extras, const std::string* onlyDirectory = nullptr);

// Sets in `extras` the real name of every record whose real name is not its
// short name, and clears it for the others.
void KeepRealNames(const TBookList& books, TBookExtras& extras);
