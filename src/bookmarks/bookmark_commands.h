// The bookmark commands that a book view carries out, over the view's
// bookmark list and position: naming a new bookmark, the list of bookmarks
// to jump to, and the bookmark on the visible page (the view enables its
// commands by CurrentBookmark). Dialog rectangles are in desktop
// coordinates, worked out from the book view's size; controls are at
// dialog-local coordinates.
#pragma once

#include <string>

#include "bookmarks/bookmark_target.h"
#include "library/bookmark.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/list_viewer.h"

// cmNewBookmark: asks for a name (the search text is the dialog's data) and
// appends a bookmark for the top line when the name is not empty.
void NewBookmark(TBookmarkTarget& view);
// cmBookmarkList: lists the bookmarks and scrolls to the chosen one,
// without a history entry.
void ShowBookmarkList(TBookmarkTarget& view);
// cmCurrentBookmark: shows the name of the bookmark on the visible page, as
// it is.
void ShowCurrentBookmark(TBookmarkTarget& view);
// The first bookmark whose line lies on the visible page (the page height
// the view recorded), or none.
const TBookmark* CurrentBookmark(const TBookmarkTarget& view);

// The collection's old maximum: a list is never made longer, so that every
// bookmark survives the state file's 16-bit count.
inline constexpr int kBookmarkListMax = 16380;

// The smallest dialogs whose controls all lie inside the frame.
inline constexpr TPoint kNewBookmarkDialogMin{37, 7};
inline constexpr TPoint kBookmarkListDialogMin{37, 6};

// (8, 7, width - 8, height - 7) of the view, kept usable on the desktop.
TRect NewBookmarkDialogBounds(TPoint viewSize, TPoint desktopSize);
// (5, 2, width - 5, height - 4) of the view, kept usable on the desktop.
TRect BookmarkListDialogBounds(TPoint viewSize, TPoint desktopSize);

// "Новая закладка": one input line for the name, no label or history.
class TNewBookmarkDialog : public TDialog {
 public:
  explicit TNewBookmarkDialog(const TRect& bounds);
  TInputLine* NameLine;
};

// "Список закладок": a list box of list lines with its scroll bar.
class TBookmarkListDialog : public TDialog {
 public:
  explicit TBookmarkListDialog(const TRect& bounds);
  TListBox* List;
};

// The list's text of the bookmark at position (from 1): "%3d. " and the name.
std::string BookmarkListLine(int position, const TBookmark& bookmark);
