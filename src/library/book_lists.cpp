#include "library/book_lists.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/book_extras.h"
#include "library/real_names.h"
#include "library/recent_changes.h"
#include "platform/sys/names.h"
#include "util/file_names.h"
#include "util/text.h"

void RegisterLibraryTypes() {
  RegisterType<TBookmarkList>(kCollectionType);
  RegisterType<TBookRecord>(kBookRecordType);
  RegisterType<TBookList>(kBookListType);
  RegisterType<TBookmark>(kBookmarkType);
}

namespace {

bool BookIsGone(const TBookRecord& record) { return !BookIsThere(record); }

// The record FindBook gives, among the records of one name in list order.
TBookRecord* Chosen(const std::vector<TBookRecord*>& records, std::string_view directory) {
  for (TBookRecord* r : records)
    if (r->Directory == directory) return r;
  for (TBookRecord* r : records)
    if (BookIsGone(*r)) return r;
  return nullptr;
}

// For every listed name, the record that stands for its book: one pass over
// each list, a status test only for records of a listed name elsewhere. A
// record meets the entry of its real name; one that knows none (of an
// earlier version), or an entry that knows none, meets by short name.
std::unordered_map<std::string_view, TBookRecord*> Pairing() {
  FollowRealNames(RecentBooks, BookExtras, &FileListDirectory);
  std::unordered_map<std::string_view, std::vector<TBookRecord*>> byName;
  std::unordered_map<std::string_view, const TFileEntry*> byReal;
  for (const auto& entry : FileList) {
    if (!entry) continue;
    byName.try_emplace(entry->FileName);
    if (!entry->RealName.empty()) byReal.try_emplace(entry->RealName, entry.get());
  }
  for (const auto& record : RecentBooks) {
    if (!record) continue;
    std::string_view name = record->FileName;
    if (!record->RealName.empty()) {
      if (auto it = byReal.find(record->RealName); it != byReal.end()) {
        name = it->second->FileName;
      } else if (const TFileEntry* e = FindEntry(record->FileName); e == nullptr || !e->RealName.empty()) {
        continue;
      }
    }
    if (auto it = byName.find(name); it != byName.end()) it->second.push_back(record.get());
  }
  std::unordered_map<std::string_view, TBookRecord*> out;
  for (const auto& [name, records] : byName)
    if (TBookRecord* r = Chosen(records, FileListDirectory)) out.emplace(name, r);
  return out;
}

}  // namespace

TBookRecord* FindBook(std::string_view name, std::string_view directory, std::string_view realName) {
  std::vector<TBookRecord*> named;
  for (const auto& record : RecentBooks)
    if (record && IsBookOf(*record, realName, name)) named.push_back(record.get());
  return Chosen(named, directory);
}

TFileEntry* FindEntry(std::string_view name) {
  for (const auto& entry : FileList)
    if (entry && entry->FileName == name) return entry.get();
  return nullptr;
}

void LinkEntries() {
  const auto pairing = Pairing();
  for (const auto& entry : FileList) {
    if (!entry) continue;
    auto it = pairing.find(entry->FileName);
    entry->Book = it != pairing.end() ? it->second : nullptr;
    if (entry->Book != nullptr) entry->Book->Entry = entry.get();
  }
}

void LinkBooks() {
  const auto pairing = Pairing();
  std::unordered_map<const TBookRecord*, TFileEntry*> entryOf;
  for (const auto& entry : FileList)
    if (entry)
      if (auto it = pairing.find(entry->FileName); it != pairing.end())
        entryOf.emplace(it->second, entry.get());
  for (const auto& record : RecentBooks) {
    if (!record) continue;
    auto it = entryOf.find(record.get());
    record->Entry = it != entryOf.end() ? it->second : nullptr;
  }
}

void RememberBook(std::string_view file_name, std::string_view directory, std::string_view description,
                  std::int32_t top_line, TBookmarkListPtr bookmarks, std::string_view real_name) {
  // Records are destroyed at once: the bookmark list is shared, so a window
  // that still holds it keeps it.
  std::string name = CutText(file_name, kFileNameMax);
  const std::string dir = BookDirectory(directory);
  const std::string real = real_name.empty() ? sys::DiskNameIn(dir, name) : std::string(real_name);
  // A neighbour took the book's short name while its window was open: the
  // book is remembered under the name it has now, with what the window
  // chose for it.
  if (!real_name.empty())
    if (std::string now = sys::ShortNameOfDiskName(dir, real); !now.empty() && now != name) {
      BookExtras.Absorb(dir, name, now);
      name = std::move(now);
    }
  TBookRecord* old = nullptr;
  for (const auto& record : RecentBooks)
    if (record && record->Directory == dir && IsBookOf(*record, real, name)) {
      old = record.get();
      break;
    }
  // A moved book's record goes only when this window was opened from it;
  // another book's bookmarks are never dropped for a name.
  if (old == nullptr)
    if (TBookRecord* moved = FindBook(name, dir, real);
        moved != nullptr && bookmarks && moved->Bookmarks == bookmarks)
      old = moved;
  if (old != nullptr) {
    NoteForgotten(*old);
    RecentBooks.AtFree(RecentBooks.IndexOf(old));
  }
  RecentBooks.AtInsert(
      0, std::make_unique<TBookRecord>(name, directory, description, top_line, std::move(bookmarks), real));
  NoteRemembered(*RecentBooks.At(0));
  // A limit below 1 (only a damaged state file gives one) empties the list,
  // the book just closed with it. A record cut here is forgotten: a save
  // must not bring it back from the disk.
  while (!RecentBooks.Empty() && RecentBooks.Count() > RecentLimit) {
    NoteForgotten(*RecentBooks.At(RecentBooks.Count() - 1));
    RecentBooks.AtFree(RecentBooks.Count() - 1);
  }
  LinkBooks();
  LinkEntries();
}
