/*
 * Makes, loads and stores bookmarks, cutting names to 255 bytes.
 */
#include "library/bookmark.h"

#include "util/text.h"

TBookmark::TBookmark(std::int32_t line, std::string_view name)
    : Line(line), Name(CutText(name, kBookmarkNameMax)) {}

TBookmark::TBookmark(TStream& s) : Line(s.ReadInt32()), Name(CutText(s.GetString(), kBookmarkNameMax)) {}

// Line precedes Name because the stream constructor reads them so.
void TBookmark::Store(TStream& s) const {
  s.WriteInt32(Line);
  s.PutString(Name);
}
