#include "library/state_file.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/load_budget.h"
#include "library/real_names.h"
#include "library/recent_changes.h"
#include "platform/stream/buf_stream.h"
#include "platform/sys/file.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/names.h"
#include "platform/sys/open_directory.h"
#include "platform/sys/process.h"
#include "platform/sys/replace_file.h"
#include "util/file_names.h"
#include "util/text.h"

namespace {

// A fresh start lists the e-books a user has beside the text ones; a state
// file that holds masks keeps its own.
constexpr std::string_view kDefaultBookMasks = "*.TXT;*.FB2;*.FB2.ZIP;*.EPUB";
constexpr std::string_view kDefaultDescriptionMasks = "*.BBS;DESCRIPT.ION";

void SetFirstRunDefaults(TStateSettings& settings) {
  settings.DescriptionMasks = kDefaultDescriptionMasks;
  settings.BookMasks = kDefaultBookMasks;
  settings.UseLongNames = true;
  settings.ShowFileNames = true;
  settings.SingleWindow = false;
}

// Reads everything after the signature into `out` and `books`, field by
// field, keeping each field only when it was read whole. False at the first
// damage. Without `withBooks` the reading stops before the list, as at a
// damage there.
bool ReadSettings(TStream& s, TStateSettings& out, std::unique_ptr<TBookList>& books, bool withBooks) {
  std::string palette = CutText(s.GetString(), kPaletteSize);
  if (!s.Ok()) return false;
  if (palette.size() < out.Palette.size()) palette += out.Palette.substr(palette.size());
  out.Palette = std::move(palette);

  std::string book_masks = s.GetString();
  if (!s.Ok()) return false;
  out.BookMasks = std::move(book_masks);
  std::string description_masks = s.GetString();
  if (!s.Ok()) return false;
  out.DescriptionMasks = std::move(description_masks);

  std::int16_t recent_limit = s.ReadInt16();
  if (!s.Ok()) return false;
  out.RecentLimit = recent_limit;
  // Any non-zero flag byte counts as true.
  bool* flags[] = {&out.UseLongNames, &out.ShowFileNames, &out.SingleWindow};
  for (bool* flag : flags) {
    std::uint8_t b = s.ReadUInt8();
    if (!s.Ok()) return false;
    *flag = b != 0;
  }
  std::int16_t open_books = s.ReadInt16();
  if (!s.Ok()) return false;
  out.OpenBookCount = open_books;

  if (!withBooks) return false;
  std::unique_ptr<TBookList> read = ReadObjectAs<TBookList>(s);
  if (!s.Ok()) return false;
  // A stored 0 is no list: the one the caller has stays.
  books = std::move(read);

  std::uint16_t history_size = s.ReadUInt16();
  if (!s.Ok() || history_size > kHistorySize) return false;
  std::string history(history_size, '\0');
  s.Read(history.data(), history.size());
  if (!s.Ok()) return false;
  out.History = std::move(history);
  return true;
}

// The state file `name` of `dir` as it is now, into `settings` and `books`
// (left null when the file holds no readable list). The caller holds the
// lock, or has given up waiting for it.
TStateLoad ReadState(const sys::TOpenDirectory& dir, std::string_view name, TStateSettings& settings,
                     std::unique_ptr<TBookList>& books) {
  if (!dir.Exists(name) || dir.IsDirectory(name)) {
    SetFirstRunDefaults(settings);
    return TStateLoad::Missing;
  }
  sys::TFile file;
  dir.OpenRead(name, file);
  TBufStream s(std::move(file));
  if (s.GetString() != kStateSignature || !s.Ok()) return TStateLoad::Foreign;
  // What a damaged file never reaches keeps the first-run values; a whole
  // file overwrites all of them.
  TStateSettings loaded = settings;
  SetFirstRunDefaults(loaded);
  // No file this program writes comes near this size: its books are not
  // read at all, so that a crafted file cannot fill the memory.
  const std::int64_t size = s.FileSize();
  const bool withBooks = size <= kMaxStateFileSize;
  // Within the size limit, a file whose records cost many times their bytes
  // in memory is damaged too.
  TLoadBudget budget(kLoadBudgetPerByte * size + kLoadBudgetBase);
  bool whole = ReadSettings(s, loaded, books, withBooks);
  settings = std::move(loaded);
  return whole ? TStateLoad::Loaded : TStateLoad::Damaged;
}

// The whole file of `name` in `dir`, at most `max` bytes; empty when it is
// missing, unreadable or not a file.
std::string ReadWhole(const sys::TOpenDirectory& dir, std::string_view name, std::int64_t max) {
  sys::TFile file;
  if (dir.OpenRead(name, file) != 0) return {};
  return file.ReadWhole(max);
}

// The state file's bytes for `settings` and RecentBooks; empty when it could
// not be built whole (an unregistered type), so that it replaces nothing.
std::string StateFileBytes(const TStateSettings& settings) {
  TMemoryStream s;
  s.PutString(kStateSignature);
  s.PutString(CutText(settings.Palette, kPaletteSize));
  s.PutString(settings.BookMasks);
  s.PutString(settings.DescriptionMasks);
  s.WriteInt16(settings.RecentLimit);
  s.WriteUInt8(settings.UseLongNames ? 1 : 0);
  s.WriteUInt8(settings.ShowFileNames ? 1 : 0);
  s.WriteUInt8(settings.SingleWindow ? 1 : 0);
  s.WriteInt16(settings.OpenBookCount);
  WriteObject(s, &RecentBooks);
  std::string_view history = settings.History;
  if (history.size() > kHistorySize) history = history.substr(0, kHistorySize);
  s.WriteUInt16(static_cast<std::uint16_t>(history.size()));
  s.Write(history.data(), history.size());
  if (!s.Ok()) return {};
  return std::move(s.Data);
}

// A pending file: the state of a run that could not replace the state
// file, kept under a name of its own beside it until a run that holds the
// lock merges it:
//   the string "KALIPSON pending", then int32 sizes each followed by that
//   many bytes: the state file as the run would have written it, the run's
//   changes to RecentBooks (recent_changes.h), its KALIPSON.EXT text.
constexpr std::string_view kPendingSignature = "KALIPSON pending";
constexpr std::string_view kPendingSuffix = ".pending";
// Larger than any state file and choices file together: damage.
constexpr std::int64_t kMaxPendingBytes = kMaxStateFileSize + (32LL << 20);

void PutBlock(TStream& s, std::string_view bytes) {
  s.WriteInt32(static_cast<std::int32_t>(bytes.size()));
  s.Write(bytes.data(), bytes.size());
}

bool GetBlock(TStream& s, std::string& bytes) {
  const std::int32_t n = s.ReadInt32();
  if (!s.Ok() || n < 0 || n > kMaxPendingBytes) return false;
  bytes.assign(static_cast<std::size_t>(n), '\0');
  s.Read(bytes.data(), bytes.size());
  return s.Ok();
}

bool IsPendingName(std::string_view stateName, std::string_view name) {
  return name.size() > stateName.size() + 1 + kPendingSuffix.size() &&
         name.substr(0, stateName.size()) == stateName && name[stateName.size()] == '.' &&
         name.substr(name.size() - kPendingSuffix.size()) == kPendingSuffix;
}

// The pending files beside the state file `stateName`, oldest first.
std::vector<std::string> PendingFiles(const sys::TOpenDirectory& dir, std::string_view stateName) {
  std::vector<std::pair<std::int64_t, std::string>> found;
  for (std::string& name : dir.Names()) {
    std::int64_t changed = 0;
    if (IsPendingName(stateName, name) && dir.IsFile(name, &changed))
      found.emplace_back(changed, std::move(name));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [changed, name] : found) names.push_back(std::move(name));
  return names;
}

// Writes this run's state as a new pending file; its name in `written`.
bool WritePending(const sys::TOpenDirectory& dir, std::string_view stateName, const TStateSettings& settings,
                  std::string* written) {
  const std::string state = StateFileBytes(settings);
  if (state.empty()) return false;
  TMemoryStream s;
  s.PutString(kPendingSignature);
  PutBlock(s, state);
  TMemoryStream changes;
  WriteRecentChanges(changes);
  PutBlock(s, changes.Data);
  PutBlock(s, FormatBookExtras());
  if (!s.Ok()) return false;
  const std::string pid = std::to_string(sys::CurrentProcessId());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = std::string(stateName) + "." + pid +
                             (attempt == 0 ? "" : "-" + std::to_string(attempt)) +
                             std::string(kPendingSuffix);
    if (dir.Exists(name)) continue;
    if (dir.CreateNew(name, s.Data) != 0) {
      if (dir.Exists(name)) continue;  // taken meanwhile
      return false;
    }
    if (written != nullptr) *written = name;
    return true;
  }
  return false;
}

// Merges the pending file `name` over the books `books` and the choices
// `extras` as its run's save would have merged them, and takes its settings
// into `settings` unless that is null. False when it is damaged: nothing of
// it is taken.
bool MergePending(const sys::TOpenDirectory& dir, std::string_view name, TBookList& books,
                  TBookExtras& extras, TStateSettings* settings) {
  TMemoryStream s(ReadWhole(dir, name, kMaxPendingBytes));
  std::string state;
  std::string changes;
  std::string extrasText;
  if (s.GetString() != kPendingSignature || !GetBlock(s, state) || !GetBlock(s, changes) ||
      !GetBlock(s, extrasText))
    return false;
  TMemoryStream st(std::move(state));
  if (st.GetString() != kStateSignature || !st.Ok()) return false;
  TStateSettings kept = settings != nullptr ? *settings : TStateSettings{};
  std::unique_ptr<TBookList> keptBooks;
  TLoadBudget budget(kLoadBudgetPerByte * static_cast<std::int64_t>(st.Data.size()) + kLoadBudgetBase);
  if (!ReadSettings(st, kept, keptBooks, true) || !keptBooks) return false;
  // Its choices win over those on disk, as in its own save.
  TBookExtras keptExtras;
  keptExtras.Merge(extrasText);
  LearnRealNames(*keptBooks, keptExtras);
  FollowRealNames(*keptBooks, keptExtras);
  TMemoryStream changeStream(std::move(changes));
  if (!MergeKeptChanges(changeStream, std::move(*keptBooks), books)) return false;
  keptExtras.Merge(extras.Format());
  extras = std::move(keptExtras);
  if (settings != nullptr) *settings = std::move(kept);
  return true;
}

// Temporary files of saves that were killed: named after the state's files
// with the id of a process that no longer exists ("KALIPSON.DAT.4711-0.tmp").
void RemoveStaleTemporaries(const sys::TOpenDirectory& dir) {
  for (const std::string& name : dir.Names()) {
    constexpr std::string_view prefix = "KALIPSON.";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix.size());
    const std::size_t dash = stem.rfind('-');
    const std::size_t dot = stem.rfind('.', dash);
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot + 1 >= dash ||
        dash + 1 >= stem.size())
      continue;
    const std::string_view pid = stem.substr(dot + 1, dash - dot - 1);
    const std::string_view counter = stem.substr(dash + 1);
    auto digits = [](std::string_view t) {
      return t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pid) || !digits(counter)) continue;
    const long id = std::stol(std::string(pid));
    if (id != sys::CurrentProcessId() && !sys::ProcessExists(id) && dir.IsFile(name)) dir.Remove(name);
  }
}

// The directory of a state file's path, opened for one load or save.
sys::TOpenDirectory OpenDirectoryOf(std::string_view path) {
  sys::TOpenDirectory dir;
  const std::string directory = DirectoryOf(path);
  dir.Open(directory.empty() ? std::string_view(".") : std::string_view(directory));
  return dir;
}

// The state file's own name in that directory.
std::string FileNameOf(std::string_view path) {
  const std::string disk = sys::ResolvePath(path);
  const std::string_view whole = disk.empty() ? path : std::string_view(disk);
  return std::string(whole.substr(whole.rfind('/') + 1));
}

TStateLoad LoadStateAt(const sys::TOpenDirectory& dir, std::string_view name, TStateSettings& settings,
                       const TLockWait& wait) {
  // A save of another instance is either wholly before this load or wholly
  // after it. A load that gave up waiting reads the files as they are (each
  // is replaced whole, so it is one save's), but leaves the pending files
  // to a run that holds the lock.
  sys::TFileLock lock(dir, kStateLockName, wait);
  BookExtras.Merge(ReadWhole(dir, kExtrasFileName, kMaxExtrasFileBytes));
  std::unique_ptr<TBookList> books;
  TStateLoad result = ReadState(dir, name, settings, books);
  if (books) RecentBooks = std::move(*books);
  LearnRealNames(RecentBooks, BookExtras);
  FollowRealNames(RecentBooks, BookExtras);
  if (lock.Held()) {
    std::vector<std::string> merged;
    for (const std::string& pending : PendingFiles(dir, name))
      if (MergePending(dir, pending, RecentBooks, BookExtras, &settings)) merged.push_back(pending);
    if (!merged.empty()) {
      if (result == TStateLoad::Missing) result = TStateLoad::Loaded;
      // Written back at once, so that the pending files can go; a state
      // file this run cannot use is left for the save, which keeps it aside.
      KeepRealNames(RecentBooks, BookExtras);
      const std::string bytes = StateFileBytes(settings);
      if (result == TStateLoad::Loaded && !bytes.empty() && dir.Replace(name, bytes) == 0 &&
          dir.Replace(kExtrasFileName, FormatBookExtras()) == 0)
        for (const std::string& pending : merged) dir.Remove(pending);
    }
  }
  ForgetRecentChanges();
  return result;
}

TStateSave SaveStateAt(const sys::TOpenDirectory& dir, std::string_view name, const TStateSettings& settings,
                       const TLockWait& wait, std::string* pendingName) {
  sys::TFileLock lock(dir, kStateLockName, wait);
  // Without the lock nothing is replaced: another instance may be in the
  // middle of its own merge.
  if (!lock.Held())
    return WritePending(dir, name, settings, pendingName) ? TStateSave::Pending : TStateSave::Failed;
  RemoveStaleTemporaries(dir);
  // What another instance saved since this one started is read again under
  // the lock, so that the books it remembered are kept; so is what runs
  // that could not save left in pending files, before this run's changes.
  TStateSettings onDisk;
  std::unique_ptr<TBookList> diskBooks;
  TBookExtras diskExtras;
  diskExtras.Merge(ReadWhole(dir, kExtrasFileName, kMaxExtrasFileBytes));
  const TStateLoad found = ReadState(dir, name, onDisk, diskBooks);
  const std::vector<std::string> pendings = PendingFiles(dir, name);
  std::vector<std::string> merged;
  if (found == TStateLoad::Loaded && diskBooks) {
    // Its books are known by the short names of the time it was saved.
    LearnRealNames(*diskBooks, diskExtras);
    FollowRealNames(*diskBooks, diskExtras);
    for (const std::string& pending : pendings)
      if (MergePending(dir, pending, *diskBooks, diskExtras, nullptr)) merged.push_back(pending);
    RecentBooks = MergeRecentBooks(std::move(*diskBooks));
    LinkBooks();
    LinkEntries();
  } else if ((found == TStateLoad::Missing || found == TStateLoad::Loaded) && !pendings.empty()) {
    // No list on disk, but runs that could not save: their books, with this
    // run's changes over them; the books this run had from a file that is
    // gone meanwhile stay after them.
    TBookList kept(RecentBooks.Limit, RecentBooks.Delta);
    for (const std::string& pending : pendings)
      if (MergePending(dir, pending, kept, diskExtras, nullptr)) merged.push_back(pending);
    TBookList list = MergeRecentBooks(std::move(kept));
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& r : list) listed.emplace(r->Directory, r->FileName);
    while (!RecentBooks.Empty()) {
      std::unique_ptr<TBookRecord> record = RecentBooks.AtRemove(0);
      if (listed.emplace(record->Directory, record->FileName).second)
        list.AtInsert(list.Count(), std::move(record));
    }
    RecentBooks = std::move(list);
    LinkBooks();
    LinkEntries();
  } else {
    if (found != TStateLoad::Missing && found != TStateLoad::Loaded) {
      // A file this run cannot use fully is kept aside, not overwritten;
      // when even that fails, it stays and the save fails with it.
      const sys::DosCode e = dir.BackUp(name, kStateBackupName);
      // Its books are not in this run's list, so their lines would leave
      // the choices file: those lines stay beside the backup.
      const sys::DosCode x = e != 0 && e != 2 ? e : dir.BackUp(kExtrasFileName, kExtrasBackupName);
      if ((e != 0 && e != 2) || (x != 0 && x != 2))
        return WritePending(dir, name, settings, pendingName) ? TStateSave::Pending : TStateSave::Failed;
    }
    // No list on disk to merge with: this run's list as it is, with what
    // pending files kept over it.
    for (const std::string& pending : pendings)
      if (MergePending(dir, pending, RecentBooks, diskExtras, nullptr)) merged.push_back(pending);
    LinkBooks();
    LinkEntries();
  }

  // The choices another instance saved for books this one never opened
  // stay, this run's own win; then every record's short name is the one of
  // its book now, its line beside it holds its real name.
  if (found == TStateLoad::Loaded || found == TStateLoad::Missing || !merged.empty())
    BookExtras.Merge(diskExtras.Format());
  FollowRealNames(RecentBooks, BookExtras);
  KeepRealNames(RecentBooks, BookExtras);

  const std::string bytes = StateFileBytes(settings);
  // The per-book choices go under the same lock, after the merge, so that
  // they follow the books the merged list keeps; after a failed save they
  // stay as they are, with the file whose books they follow.
  // No choices and no file: none is made for nothing.
  const bool extras = !BookExtras.Empty() || dir.Exists(kExtrasFileName);
  if (bytes.empty() || dir.Replace(name, bytes) != 0 ||
      (extras && dir.Replace(kExtrasFileName, FormatBookExtras()) != 0))
    return WritePending(dir, name, settings, pendingName) ? TStateSave::Pending : TStateSave::Failed;
  for (const std::string& pending : merged) dir.Remove(pending);
  return TStateSave::Saved;
}

}  // namespace

std::string StateLockName(std::string_view statePath) {
  return WithBackslash(DirectoryOf(statePath)) + std::string(kStateLockName);
}

TStateLoad LoadState(const sys::TOpenDirectory& dir, TStateSettings& settings, const TLockWait& wait) {
  return LoadStateAt(dir, kStateFileName, settings, wait);
}

TStateSave SaveState(const sys::TOpenDirectory& dir, const TStateSettings& settings, const TLockWait& wait,
                     std::string* pendingName) {
  return SaveStateAt(dir, kStateFileName, settings, wait, pendingName);
}

TStateLoad LoadState(std::string_view path, TStateSettings& settings) {
  return LoadStateAt(OpenDirectoryOf(path), FileNameOf(path), settings, {});
}

bool SaveState(std::string_view path, const TStateSettings& settings) {
  return SaveStateAt(OpenDirectoryOf(path), FileNameOf(path), settings, {}, nullptr) == TStateSave::Saved;
}
