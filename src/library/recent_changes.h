// What this run did to RecentBooks, so that a save can merge it with what
// another instance of the program saved meanwhile. A book is "remembered"
// when this run closed it (its line or bookmarks may have changed) and
// "forgotten" when this run dropped its record (the list was cleared, or a
// newer record of the book took its place).
//
//   NoteRemembered(*record);              // RememberBook
//   TBookList merged = MergeRecentBooks(std::move(onDisk));
#pragma once

#include "library/book_record.h"

class TStream;

void NoteRemembered(const TBookRecord& record);
void NoteForgotten(const TBookRecord& record);
// A new run begins: nothing done yet (the state file was just read).
void ForgetRecentChanges();
// True when this run remembered or forgot anything.
bool AnyRecentChanges();

// The list a save writes when `onDisk` is what the state file holds now:
// this run's remembered books first, in RecentBooks' order (they were closed
// last), then every book of `onDisk` this run neither remembered nor forgot,
// in its order; cut to the RecentLimit of the last book this run remembered,
// as closing it cut the list (a limit changed since waits for the next). The remembered records are moved out
// of RecentBooks, the others out of `onDisk`.
TBookList MergeRecentBooks(TBookList onDisk);

// This run's changes, for a pending file: a run that could not save keeps
// its state there until a later one merges it.
void WriteRecentChanges(TStream& s);
// The merge of MergeRecentBooks for a run kept in a pending file: its list
// `books` and its changes read from `s`, over `onDisk`, which becomes the
// merged list. False (and `onDisk` as it was) when the changes are damaged.
bool MergeKeptChanges(TStream& s, TBookList books, TBookList& onDisk);
