// The application's handlers of the four library commands: choosing a book
// of the directory, choosing a remembered book, changing the book directory
// and forgetting the remembered books. Each runs its dialog modally.
#pragma once

class TReaderApp;

// cmSelectBook: "Выбор файла" over FileList; opens the chosen book of
// CurrentDir at its remembered line. Nothing for an empty list.
void SelectBookCommand(TReaderApp& app);
// cmRecentBooks: the remembered books; opens the chosen one from its own
// directory. Nothing for an empty list or a book that can no longer be opened.
void RecentBooksCommand(TReaderApp& app);
// cmChangeBookDir: the change-directory dialog; on OK every book window
// closes, the new directory is scanned and the books are opened again.
void ChangeBookDirCommand(TReaderApp& app);
// cmClearRecent: after a confirmation, RecentBooks is emptied.
void ClearRecentCommand(TReaderApp& app);
