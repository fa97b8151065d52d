/*
 * Matches remembered books with the files on disk, one directory at a time, so that each
 * directory's names are read once for all its records. LearnRealNames has to run first, since
 * FollowRealNames leaves a record without a real name as it is. KeepRealNames comes last, because
 * it stores each real name under the short name that following has settled.
 */
#include "library/real_names.h"

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/sys/file.h"
#include "platform/sys/names.h"
#include "util/file_names.h"

bool IsBookOf(const TBookRecord& record, std::string_view realName, std::string_view shortName) {
  if (record.RealName.empty() || realName.empty()) return record.FileName == shortName;
  return record.RealName == realName;
}

void LearnRealNames(TBookList& books, const TBookExtras& extras) {
  // Each directory is looked up once, however many of its books there are.
  std::map<std::string, std::vector<TBookRecord*>> unknown;
  for (const auto& record : books) {
    if (!record || !record->RealName.empty()) continue;
    record->RealName = extras.RealName(record->Directory, record->FileName);
    if (record->RealName.empty()) unknown[record->Directory].push_back(record.get());
  }
  for (const auto& [directory, records] : unknown) {
    sys::DosCode err = 0;
    const auto names = sys::DirectoryNames(sys::ResolvePath(directory), err);
    // An unreadable directory leaves RealName empty, and IsBookOf then goes by the short name.
    if (!names) continue;
    for (TBookRecord* r : records) {
      const sys::TNameEntry* e = names->OfDiskName(sys::DiskPath(r->FileName));
      if (e == nullptr) e = names->Lookup(r->FileName);
      if (e != nullptr) r->RealName = e->DiskName;
    }
  }
}

namespace {

void FollowIn(const std::string& directory, const std::vector<TBookRecord*>& records, TBookExtras& extras) {
  sys::DosCode err = 0;
  const auto names = sys::DirectoryNames(sys::ResolvePath(directory), err);
  // A directory that cannot be read: its records stay as they are.
  if (!names) return;
  // Lookup's answer counts only when the entry's short name is exactly `s`; a match of another
  // kind does not occupy the name.
  auto isFileShortName = [&names](const std::string& s) {
    const sys::TNameEntry* e = names->Lookup(s);
    return e != nullptr && e->ShortName == s;
  };
  std::vector<TBookExtras::TMove> moves;
  std::vector<TBookRecord*> gone;
  std::unordered_set<std::string> taken;
  for (TBookRecord* r : records) {
    if (r->RealName.empty()) {
      // Without a real name the record cannot be followed, but its short name is reserved against
      // the gone books below.
      taken.insert(r->FileName);
      continue;
    }
    const sys::TNameEntry* e = names->OfDiskName(r->RealName);
    if (e == nullptr || e->ShortName.empty()) {
      r->Exists = false;
      gone.push_back(r);
      continue;
    }
    r->Exists = FileExists(directory + e->ShortName);
    if (e->ShortName != r->FileName) {
      // Noted before FileName is overwritten, as the old name is the key of the line to move.
      moves.push_back({r->FileName, e->ShortName});
      r->FileName = e->ShortName;
    }
    taken.insert(r->FileName);
  }
  // Gone books wait until every present one has its name in `taken`. One whose name is free keeps
  // it; otherwise salts 0, 1, 2 and so on are tried until a name is free.
  for (TBookRecord* r : gone) {
    std::string name = r->FileName;
    // Bounded: a directory that holds every code of the stem keeps the clash.
    for (std::uint32_t salt = 0; salt < 1000 && (taken.count(name) != 0 || isFileShortName(name)); ++salt)
      name = sys::GeneratedShortName(r->RealName, salt);
    taken.insert(name);
    if (name != r->FileName) {
      moves.push_back({r->FileName, name});
      r->FileName = std::move(name);
    }
  }
  // Handed over in one call, since a name one record leaves may be the name another takes: A to B
  // together with B to A.
  if (!moves.empty()) extras.Move(directory, moves);
}

}  // namespace

void FollowRealNames(TBookList& books, TBookExtras& extras, const std::string* onlyDirectory) {
  std::map<std::string, std::vector<TBookRecord*>> byDirectory;
  for (const auto& record : books)
    if (record && (onlyDirectory == nullptr || record->Directory == *onlyDirectory))
      byDirectory[record->Directory].push_back(record.get());
  for (const auto& [directory, records] : byDirectory) FollowIn(directory, records, extras);
}

void KeepRealNames(const TBookList& books, TBookExtras& extras) {
  for (const auto& record : books)
    if (record)
      extras.SetRealName(record->Directory, record->FileName,
                         record->RealName != record->FileName ? record->RealName : std::string());
}
