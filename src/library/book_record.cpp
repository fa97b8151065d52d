#include "library/book_record.h"

#include <set>
#include <string_view>
#include <utility>

#include "library/load_budget.h"
#include "platform/sys/names.h"
#include "util/file_names.h"
#include "util/text.h"

std::string BookDirectory(std::string_view directory) {
  return CutText(sys::ShortFormPath(directory, kDirectoryMax), kDirectoryMax);
}

TBookRecord::TBookRecord(std::string_view file_name, std::string_view directory, std::string_view description,
                         std::int32_t top_line, TBookmarkListPtr bookmarks, std::string_view real_name)
    : FileName(CutText(file_name, kFileNameMax)),
      Directory(BookDirectory(directory)),
      Description(CutText(description, kDescriptionMax)),
      TopLine(top_line),
      Bookmarks(bookmarks ? std::move(bookmarks) : std::make_shared<TBookmarkList>()),
      RealName(real_name.empty() ? sys::DiskNameIn(Directory, FileName) : std::string(real_name)) {
  Exists = RealName.empty() ? FileExists(Directory + FileName) : RealNameExists(Directory, RealName);
}

bool BookIsThere(const TBookRecord& record) {
  if (record.RealName.empty()) return FileExists(record.Directory + record.FileName);
  return RealNameExists(record.Directory, record.RealName);
}

bool RealNameExists(std::string_view directory, std::string_view realName) {
  const std::string now = sys::ShortNameOfDiskName(directory, realName);
  return !now.empty() && FileExists(std::string(directory) + now);
}

TBookRecord::TBookRecord(TStream& s)
    : FileName(CutText(s.GetString(), kFileNameMax)),
      Directory(CutText(s.GetString(), kDirectoryMax)),
      Description(CutText(s.GetString(), kDescriptionMax)),
      TopLine(s.ReadInt32()) {
  // A stored 0 means no list; the record still gets one of its own.
  std::unique_ptr<TBookmarkList> list = ReadObjectAs<TBookmarkList>(s);
  Bookmarks = list ? TBookmarkListPtr(std::move(list)) : std::make_shared<TBookmarkList>();
  if (!WithinLoadBudget()) s.Error(stGetError);
  // A book stored under an alias of an earlier version is known by today's
  // short name, so that the listing links it again.
  if (s.Ok() && sys::IsLegacyAlias(FileName))
    if (std::string now = sys::ShortNameIn(Directory, FileName); !now.empty()) FileName = std::move(now);
  Exists = s.Ok() && FileExists(Directory + FileName);
}

void TBookRecord::Store(TStream& s) const {
  s.PutString(FileName);
  s.PutString(Directory);
  s.PutString(Description);
  s.WriteInt32(TopLine);
  WriteObject(s, Bookmarks.get());
}

// The program never stores empty positions; a foreign one is dropped so that
// every user of RecentBooks may take its records as present. The program
// never stores two records of one book either; a crafted file that does
// would have the second shadowed by the first everywhere, so it goes.
TBookList::TBookList(TStream& s) : TCollection<TBookRecord>(s, kMaxRecentBooks) {
  Pack();
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (int i = 0; i < Count();) {
    const TBookRecord* record = At(i);
    if (seen.emplace(record->Directory, record->FileName).second) {
      ++i;
    } else {
      AtFree(i);
    }
  }
}
