#include "library/recent_changes.h"

#include <set>
#include <string>
#include <utility>

#include "library/book_lists.h"
#include "platform/stream/stream.h"

namespace {

// A book is its directory and name: two books of one name in two
// directories are two books. The name is the real one where it is known, as
// a short name may pass from one book to another.
using TBookKey = std::pair<std::string, std::string>;

TBookKey KeyOf(const TBookRecord& record) {
  return {record.Directory, record.RealName.empty() ? record.FileName : record.RealName};
}

struct TRecentChanges {
  std::set<TBookKey> Remembered;
  std::set<TBookKey> Forgotten;
  // RecentLimit when the last book was remembered: the list was cut to it
  // then, and a limit changed since shortens nothing before the next one.
  int LimitAtLastRemember = 0;
};

TRecentChanges& Changes() {
  static TRecentChanges changes;
  return changes;
}

}  // namespace

void NoteRemembered(const TBookRecord& record) {
  Changes().Remembered.insert(KeyOf(record));
  Changes().LimitAtLastRemember = RecentLimit;
}

void NoteForgotten(const TBookRecord& record) { Changes().Forgotten.insert(KeyOf(record)); }

void ForgetRecentChanges() { Changes() = {}; }

bool AnyRecentChanges() { return !Changes().Remembered.empty() || !Changes().Forgotten.empty(); }

namespace {

// The merge itself, for this run's changes or those a pending file kept.
TBookList Merge(TBookList& mine, const TRecentChanges& changes, TBookList onDisk) {
  TBookList merged(mine.Limit, mine.Delta);
  std::set<TBookKey> taken;
  for (int i = 0; i < mine.Count();) {
    const TBookKey key = KeyOf(*mine.At(i));
    if (changes.Remembered.count(key) != 0 && taken.insert(key).second) {
      merged.AtInsert(merged.Count(), mine.AtRemove(i));
    } else {
      ++i;
    }
  }
  for (int i = 0; i < onDisk.Count(); ++i) {
    const TBookKey key = KeyOf(*onDisk.At(i));
    if (changes.Remembered.count(key) != 0 || changes.Forgotten.count(key) != 0) continue;
    if (taken.insert(key).second) merged.AtInsert(merged.Count(), onDisk.AtRemove(i--));
  }
  if (!changes.Remembered.empty())
    while (!merged.Empty() && merged.Count() > changes.LimitAtLastRemember) merged.AtFree(merged.Count() - 1);
  return merged;
}

// More keys than any list holds: the rest of the file is damage.
constexpr std::int32_t kMaxKeys = 1 << 20;

void WriteText(TStream& s, const std::string& text) {
  s.WriteInt32(static_cast<std::int32_t>(text.size()));
  s.Write(text.data(), text.size());
}

bool ReadText(TStream& s, std::string& text) {
  const std::int32_t n = s.ReadInt32();
  if (!s.Ok() || n < 0 || n > 4096) return false;
  text.assign(static_cast<std::size_t>(n), '\0');
  s.Read(text.data(), text.size());
  return s.Ok();
}

void WriteKeys(TStream& s, const std::set<TBookKey>& keys) {
  s.WriteInt32(static_cast<std::int32_t>(keys.size()));
  for (const auto& [directory, name] : keys) {
    WriteText(s, directory);
    WriteText(s, name);
  }
}

bool ReadKeys(TStream& s, std::set<TBookKey>& keys) {
  const std::int32_t n = s.ReadInt32();
  if (!s.Ok() || n < 0 || n > kMaxKeys) return false;
  for (std::int32_t i = 0; i < n; ++i) {
    TBookKey key;
    if (!ReadText(s, key.first) || !ReadText(s, key.second)) return false;
    keys.insert(std::move(key));
  }
  return true;
}

}  // namespace

TBookList MergeRecentBooks(TBookList onDisk) { return Merge(RecentBooks, Changes(), std::move(onDisk)); }

void WriteRecentChanges(TStream& s) {
  WriteKeys(s, Changes().Remembered);
  WriteKeys(s, Changes().Forgotten);
  s.WriteInt32(Changes().LimitAtLastRemember);
}

bool MergeKeptChanges(TStream& s, TBookList books, TBookList& onDisk) {
  TRecentChanges kept;
  if (!ReadKeys(s, kept.Remembered) || !ReadKeys(s, kept.Forgotten)) return false;
  kept.LimitAtLastRemember = s.ReadInt32();
  if (!s.Ok()) return false;
  onDisk = Merge(books, kept, std::move(onDisk));
  return true;
}
