#include "library/book_lists.h"

#include <utility>

#include "library/recent_changes.h"
#include "util/text.h"

void RegisterLibraryTypes() {
  RegisterType<TBookmarkList>(kCollectionType);
  RegisterType<TBookRecord>(kBookRecordType);
  RegisterType<TBookList>(kBookListType);
  RegisterType<TBookmark>(kBookmarkType);
}

TBookRecord* FindBook(std::string_view name) {
  for (const auto& record : RecentBooks)
    if (record && record->FileName == name) return record.get();
  return nullptr;
}

TFileEntry* FindEntry(std::string_view name) {
  for (const auto& entry : FileList)
    if (entry && entry->FileName == name) return entry.get();
  return nullptr;
}

void LinkEntries() {
  for (const auto& entry : FileList) {
    if (!entry) continue;
    entry->Book = FindBook(entry->FileName);
    if (entry->Book != nullptr) entry->Book->Entry = entry.get();
  }
}

void LinkBooks() {
  for (const auto& record : RecentBooks)
    if (record) record->Entry = FindEntry(record->FileName);
}

void RememberBook(std::string_view file_name, std::string_view directory, std::string_view description,
                  std::int32_t top_line, TBookmarkListPtr bookmarks) {
  // Records are destroyed at once: the bookmark list is shared, so a window
  // that still holds it keeps it.
  if (TBookRecord* old = FindBook(CutText(file_name, kFileNameMax))) {
    NoteForgotten(*old);
    RecentBooks.AtFree(RecentBooks.IndexOf(old));
  }
  RecentBooks.AtInsert(
      0, std::make_unique<TBookRecord>(file_name, directory, description, top_line, std::move(bookmarks)));
  NoteRemembered(*RecentBooks.At(0));
  // A limit below 1 comes only from a damaged state file; the book just
  // closed, with its bookmarks, is kept all the same.
  const int limit = RecentLimit < 1 ? 1 : RecentLimit;
  while (RecentBooks.Count() > limit) RecentBooks.AtFree(RecentBooks.Count() - 1);
  LinkBooks();
  LinkEntries();
}
