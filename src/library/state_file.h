// The state file: colours, masks, options, the remembered books and the
// input histories, kept between runs. Layout (integers little-endian,
// strings a length byte and the bytes): the signature string, the palette
// string, BookMasks, DescriptionMasks, RecentLimit (int16), UseLongNames,
// ShowFileNames, SingleWindow (a byte each), OpenBookCount (int16),
// RecentBooks as a stored object (type 151), the history size (uint16) and
// that many bytes of the history buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/file_lock.h"
#include "platform/sys/open_directory.h"

inline constexpr std::string_view kStateFileName = "KALIPSON.DAT";
// Beside the state file; every program that reads or writes the files of
// the state directory holds the lock on it meanwhile (platform/sys/file_lock.h).
inline constexpr std::string_view kStateLockName = "KALIPSON.LCK";
// Where a state file that could not be used is kept when a save replaces it.
inline constexpr std::string_view kStateBackupName = "KALIPSON.BAK";
// The per-book choices that went with a state file kept aside as unusable.
inline constexpr std::string_view kExtrasBackupName = "KALIPSON.EXT.BAK";
// A state file larger than this is damaged: its books are not read.
inline constexpr std::int64_t kMaxStateFileSize = 64LL * 1024 * 1024;
// A load holds at most this many bytes of memory per byte of the file (and a
// fixed allowance, library/load_budget.h); a file that would need more is
// damaged where the list begins.
inline constexpr std::int64_t kLoadBudgetPerByte = 4;
inline constexpr std::string_view kStateSignature = "KALIPSON v3.0";
inline constexpr std::size_t kPaletteSize = 135;
inline constexpr std::size_t kHistorySize = 1024;

// The settings the file carries besides RecentBooks, which LoadState and
// SaveState take from the program-wide list itself. The application copies
// them from and to its own fields, RecentLimit, ShowFileNames, its palette
// and the history buffer.
struct TStateSettings {
  std::string Palette;  // one attribute per palette entry, at most 135
  std::string BookMasks;
  std::string DescriptionMasks;
  std::int16_t RecentLimit = 50;
  bool UseLongNames = false;
  bool ShowFileNames = true;
  bool SingleWindow = false;
  std::int16_t OpenBookCount = 0;
  std::string History;  // the used part of the history buffer, at most 1024 bytes
};

enum class TStateLoad {
  Missing,  // no such file: the first-run defaults were set
  Foreign,  // another signature, or unreadable: nothing changed
  Loaded,   // read in full
  Damaged,  // valid signature, but the data broke off or made no sense
};

// How a save ended.
enum class TStateSave {
  Saved,    // the state file and KALIPSON.EXT are in place
  Pending,  // they were not replaced: this run's state waits in a pending file
  Failed,   // not even a pending file could be written
};

// Asked while another process holds the state lock, with the time waited
// so far (ms): true waits on, false gives up. Without one the wait goes on
// as long as the holder lives.
using TLockWait = sys::TFileLock::TWait;

// The lock file that guards the state file at `statePath` and every file
// kept beside it.
std::string StateLockName(std::string_view statePath);

// Reads KALIPSON.DAT of the state directory `dir` into `settings` and
// RecentBooks, and begins a new run for the merge at the next save
// (recent_changes.h). Call it with the settings as they are before loading
// (the built-in palette among them). A damaged file keeps what was read
// before the damage:
// - the palette, masks, flags and counts read in full; masks and flags the
//   file never reached get the first-run defaults, so a cut file never
//   leaves the listing empty;
// - a file larger than kMaxStateFileSize, a stored list of more than
//   kMaxRecentBooks records, or one that would hold more memory than
//   kLoadBudgetPerByte times the file's size, is damaged where the list
//   begins;
// - of several records of one book only the first is kept;
// - a stored palette shorter than 135 entries replaces only its first ones,
//   a longer one is cut to 135;
// - RecentBooks only when the whole stored list was read, else the list
//   made at start-up stays;
// - the history only when its size is at most 1024 and every byte is there.
// The per-book choices of KALIPSON.EXT beside it are read into BookExtras
// under the same lock, whatever the state file holds.
//
// Under the lock the pending files that runs which could not save left
// beside it are merged in, oldest first, as their saves would have merged
// them (their settings too), the merged state is written back, and they
// are removed. A load that gives up waiting reads the files as they are and
// leaves the pending files.
TStateLoad LoadState(const sys::TOpenDirectory& dir, TStateSettings& settings, const TLockWait& wait = {});

// Writes the state file whole or not at all: the file is built in memory
// and put in place safely, so a failed save (read-only directory, full
// disk) leaves the old file as it was. KALIPSON.EXT is replaced the same
// way under the same lock.
//
// Another instance may have saved since this one loaded. The save reads the
// file again under the lock: when it is whole, RecentBooks becomes the merge
// of MergeRecentBooks (the books this run did not touch come from the disk,
// and what pending files kept comes before this run's changes); when it is
// foreign or damaged it is first kept as KALIPSON.BAK, and RecentBooks is
// written as it is. The settings are this run's. Temporary files of saves
// that were killed are removed.
//
// A save that gives up waiting for the lock, or cannot replace the files,
// replaces nothing: it writes this run's state as a new pending file beside
// them (its name in *pendingName) for the next run that holds the lock.
TStateSave SaveState(const sys::TOpenDirectory& dir, const TStateSettings& settings,
                     const TLockWait& wait = {}, std::string* pendingName = nullptr);

// The same for the state file at `path`, its directory opened for the one
// call; the save is true only when the files are in place.
TStateLoad LoadState(std::string_view path, TStateSettings& settings);
bool SaveState(std::string_view path, const TStateSettings& settings);
