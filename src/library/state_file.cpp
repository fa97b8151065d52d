#include "library/state_file.h"

#include <memory>
#include <utility>

#include "library/book_extras.h"
#include "library/book_lists.h"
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

// Reads everything after the signature into `out`, field by field, keeping
// each field only when it was read whole. False at the first damage.
bool ReadSettings(TStream& s, TStateSettings& out) {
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

  std::unique_ptr<TBookList> books = ReadObjectAs<TBookList>(s);
  if (!s.Ok()) return false;
  // A stored 0 is no list: the one made at start-up stays.
  if (books) RecentBooks = std::move(*books);

  std::uint16_t history_size = s.ReadUInt16();
  if (!s.Ok() || history_size > kHistorySize) return false;
  std::string history(history_size, '\0');
  s.Read(history.data(), history.size());
  if (!s.Ok()) return false;
  out.History = std::move(history);
  return true;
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
  bool whole = ReadSettings(s, loaded);
  settings = std::move(loaded);
  return whole ? TStateLoad::Loaded : TStateLoad::Damaged;
}

bool SaveState(std::string_view path, const TStateSettings& settings) {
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
  sys::TFileLock lock(StateLockName(path));
  const bool saved = sys::ReplaceFile(path, s.Data) == 0;
  // The per-book choices go under the same lock.
  const bool extrasSaved = SaveBookExtras(ExtrasPathFor(path));
  return saved && extrasSaved;
}
