#include "library/recent_changes.h"

#include <set>
#include <string>
#include <utility>

#include "library/book_lists.h"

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

TBookList MergeRecentBooks(TBookList onDisk) {
  const TRecentChanges& changes = Changes();
  TBookList merged(RecentBooks.Limit, RecentBooks.Delta);
  std::set<TBookKey> taken;
  for (int i = 0; i < RecentBooks.Count();) {
    const TBookKey key = KeyOf(*RecentBooks.At(i));
    if (changes.Remembered.count(key) != 0 && taken.insert(key).second) {
      merged.AtInsert(merged.Count(), RecentBooks.AtRemove(i));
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
