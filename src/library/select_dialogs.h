// The two book selection dialogs: the directory listing (FileList) and the
// remembered books (RecentBooks), each a list viewer with a scroll bar and
// the buttons "~В~ыбор", "Отмена", "~?~"; the texts of their items; the
// functions the application's handlers call to run them; and the clearing
// of the remembered books. Dialog rectangles are in desktop coordinates,
// controls at dialog-local ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/book_lists.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_placement.h"
#include "platform/dialogs/list_dialog.h"
#include "platform/dialogs/list_viewer.h"

// Both selection dialogs: the application's extent less 3 columns at each
// side and 4 rows at the bottom, 2 rows at the top; at least 37 by 6.
TRect SelectDialogBounds(TPoint appSize, TPoint desktopSize);
inline constexpr TPoint kSelectDialogMin{37, 6};

// "[ ", the file name padded to 12, " ] " when ShowFileNames; then the
// description.
std::string FileItemText(const TFileEntry& entry);
// The mark ("√ " listed here, arrow and blank elsewhere, two blanks when
// the book cannot be opened), the bracketed name when ShowFileNames or the
// book lies elsewhere, then the current description or the directory.
std::string RecentItemText(const TBookRecord& record);

class TFileListViewer : public TListViewer {
 public:
  // Range is FileList's count now.
  TFileListViewer(const TRect& bounds, TScrollBar* vScrollBar);
  std::string GetText(int item, int maxLen) const override;
};

class TRecentListViewer : public TListViewer {
 public:
  // Range is RecentBooks' count now.
  TRecentListViewer(const TRect& bounds, TScrollBar* vScrollBar);
  std::string GetText(int item, int maxLen) const override;
};

class TFileSelectDialog : public TDialog {
 public:
  explicit TFileSelectDialog(const TRect& bounds);
  TFileListViewer* List;
};

class TRecentSelectDialog : public TDialog {
 public:
  explicit TRecentSelectDialog(const TRect& bounds);
  TRecentListViewer* List;
};

// Runs "Выбор файла" in the running application; gives the chosen
// position of FileList, or -1 (empty list, no application, not OK).
int ChooseFromFileList();
// Runs "Выбор ранее открывавшегося файла"; gives the chosen position of
// RecentBooks, or -1 (empty list, no application, not OK, or a book that
// can no longer be opened: neither listed here nor present elsewhere).
int ChooseFromRecentBooks();

// What OpenBook needs for a chosen book.
struct TBookToOpen {
  std::string FileName;
  std::string Directory;
  std::string Description;
  std::int32_t TopLine = 0;
  TBookmarkListPtr Bookmarks;  // null for a book never read before
};
// A listed book, from currentDir, at its remembered line with its
// bookmarks when a record of its name exists, else from the start.
TBookToOpen BookOfEntry(const TFileEntry& entry, std::string_view currentDir);
// A remembered book, from the directory its record names.
TBookToOpen BookOfRecord(const TBookRecord& record);

// "В натуре очистить список открывавшихся книг?" with OK and Cancel; true on OK.
bool ConfirmClearRecent();
// Forgets every remembered book. Open books keep their bookmark lists (the
// lists are shared) and are remembered anew when they close; the listing
// loses its links.
void ClearRecentBooks();
