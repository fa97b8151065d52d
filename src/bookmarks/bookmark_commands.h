// The bookmark commands that a book view carries out, over the view's
// bookmark list and position.
#pragma once

#include "bookmarks/bookmark_target.h"
#include "library/bookmark.h"

// cmNewBookmark: asks for a name and appends a bookmark for the top line.
void NewBookmark(TBookmarkTarget& view);
// cmBookmarkList: lists the bookmarks and scrolls to the chosen one.
void ShowBookmarkList(TBookmarkTarget& view);
// cmCurrentBookmark: shows the name of the bookmark on the visible page.
void ShowCurrentBookmark(TBookmarkTarget& view);
// The first bookmark whose line lies on the visible page, or none.
const TBookmark* CurrentBookmark(const TBookmarkTarget& view);
