#include "library/state_file.h"

#include <memory>
#include <utility>

#include "library/book_extras.h"
#include "library/book_lists.h"
#include "library/load_budget.h"
#include "library/real_names.h"
#include "library/recent_changes.h"
#include "platform/stream/buf_stream.h"
#include "platform/sys/file.h"
#include "platform/sys/file_lock.h"
#include "platform/sys/replace_file.h"
#include "util/file_names.h"
#include "util/text.h"

namespace {

constexpr std::string_view kDefaultBookMasks = "*.TXT";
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

// The state file at `path` as it is now, into `settings` and `books` (left
// null when the file holds no readable list). The caller holds the lock.
TStateLoad ReadState(std::string_view path, TStateSettings& settings, std::unique_ptr<TBookList>& books) {
  if (!FileExists(path)) {
    SetFirstRunDefaults(settings);
    return TStateLoad::Missing;
  }
  TBufStream s(path, TBufStream::stOpenRead);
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

}  // namespace

std::string StateLockName(std::string_view statePath) {
  return WithBackslash(DirectoryOf(statePath)) + std::string(kStateLockName);
}

TStateLoad LoadState(std::string_view path, TStateSettings& settings) {
  // A save of another instance is either wholly before this load or wholly
  // after it.
  sys::TFileLock lock(StateLockName(path));
  LoadBookExtras(ExtrasPathFor(path));
  std::unique_ptr<TBookList> books;
  const TStateLoad result = ReadState(path, settings, books);
  if (books) RecentBooks = std::move(*books);
  LearnRealNames(RecentBooks, BookExtras);
  FollowRealNames(RecentBooks, BookExtras);
  ForgetRecentChanges();
  return result;
}

bool SaveState(std::string_view path, const TStateSettings& settings) {
  sys::TFileLock lock(StateLockName(path));
  // What another instance saved since this one started is read again under
  // the lock, so that the books it remembered are kept.
  TStateSettings onDisk;
  std::unique_ptr<TBookList> diskBooks;
  TBookExtras diskExtras;
  diskExtras.Merge(ReadBookExtras(ExtrasPathFor(path)));
  const TStateLoad found = ReadState(path, onDisk, diskBooks);
  if (found == TStateLoad::Loaded) {
    if (diskBooks) {
      // Its books are known by the short names of the time it was saved.
      LearnRealNames(*diskBooks, diskExtras);
      FollowRealNames(*diskBooks, diskExtras);
      RecentBooks = MergeRecentBooks(std::move(*diskBooks));
      LinkBooks();
      LinkEntries();
    }
  } else if (found != TStateLoad::Missing) {
    // A file this run cannot use fully is kept aside, not overwritten; when
    // even that fails, it stays and the save fails with it.
    const std::string backup = WithBackslash(DirectoryOf(path)) + std::string(kStateBackupName);
    const sys::DosCode e = sys::BackUpFile(path, backup);
    if (e != 0 && e != 2) return false;
    // Its books are not in this run's list, so their lines would leave the
    // choices file: those lines stay beside the backup.
    const std::string extras = ExtrasPathFor(path);
    const sys::DosCode x =
        sys::BackUpFile(extras, WithBackslash(DirectoryOf(path)) + std::string(kExtrasBackupName));
    if (x != 0 && x != 2) return false;
  }

  // The choices another instance saved for books this one never opened
  // stay, this run's own win; then every record's short name is the one of
  // its book now, its line beside it holds its real name.
  if (found == TStateLoad::Loaded || found == TStateLoad::Missing) BookExtras.Merge(diskExtras.Format());
  FollowRealNames(RecentBooks, BookExtras);
  KeepRealNames(RecentBooks, BookExtras);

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
  // A file that could not be built whole (an unregistered type) must not
  // replace a good one.
  if (!s.Ok()) return false;
  if (sys::ReplaceFile(path, s.Data) != 0) return false;
  // The per-book choices go under the same lock, after the merge, so that
  // they follow the books the merged list keeps; after a failed save they
  // stay as they are, with the file whose books they follow.
  return SaveBookExtras(ExtrasPathFor(path));
}
