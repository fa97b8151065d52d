// Names on disk for CP866 paths. Inside a directory, names behave as on a
// DOS long-name volume: every real name has a short 8.3 alias, and a path's
// last component resolves to the exact name, else a long name without regard
// to case, else a short name.
//
// Real names on disk are UTF-8 bytes; the program sees them in CP866. A name
// whose CP866 upper-case form is a valid 8.3 name has that form as its short
// name and no long name of its own. Every other name gets a generated short
// name computed from that name alone (up to four characters, "~", three
// characters of a hash of the real name, up to three of the extension), so
// that other files coming and going never change it; only a true clash in
// one directory is settled, in byte order of the real names. It keeps its
// real name as its long name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sys {

using DosCode = std::uint16_t;

// The most a path held as a text may take.
inline constexpr std::size_t kMaxPathText = 255;

// CP866 capitals for names: Latin a-z, Cyrillic а-я, and ё є ї ў. The search
// folds case its own way (UpperText) and keeps ё apart.
char FoldChar(char c);
std::string FoldText(std::string_view text);

// True when `name` (CP866) is a valid 8.3 name exactly as written: one to
// eight name characters, optionally a dot and one to three more.
bool IsShortName(std::string_view name);

// A UTF-8 name on disk as the program shows it: characters CP866 cannot show
// become "?".
std::string DisplayName(std::string_view diskName);

// DOS wildcard match (`*`, `?`, `*.*`, `*.`) without regard to case.
bool MatchesMask(std::string_view mask, std::string_view name);

struct TNameEntry {
  std::string DiskName;   // the real name, bytes as on disk
  std::string ShortName;  // CP866 8.3 alias; empty only when no alias was left
  std::string LongName;   // CP866 long name; empty when the real name is its own short name
};

// The three-character code (0 .. 36^3 - 1) of a generated short name: a
// hash of the real name, with `salt` 0 for the name's own alias and 1, 2, ...
// for the next ones after a clash. Fixed once: stored records rely on it.
std::uint32_t ShortNameCode(std::string_view diskName, std::uint32_t salt);

// The aliases of a set of real names, in byte order of the real names.
std::vector<TNameEntry> AssignShortNames(std::vector<std::string> diskNames);

// The names of one directory with their look-ups.
class TDirNames {
 public:
  explicit TDirNames(std::vector<TNameEntry> entries);
  const std::vector<TNameEntry>& Entries() const { return entries_; }
  // The entry a CP866 name opens (no exact disk name involved): the short
  // name as written, else a long name without regard to case, else a short
  // name without regard to case. Null when none.
  const TNameEntry* Lookup(std::string_view name) const;
  // The entry of a real name, or null.
  const TNameEntry* OfDiskName(std::string_view diskName) const;

 private:
  const TNameEntry* OfLegacyAlias(const std::string& folded) const;

  std::vector<TNameEntry> entries_;
  std::unordered_map<std::string, std::size_t> short_;
  std::unordered_map<std::string, std::size_t> long_;
  // Made the first time a legacy alias is looked up.
  mutable std::unique_ptr<std::unordered_map<std::string, std::size_t>> legacy_;
};

// True for an alias as earlier versions of the program generated them (up
// to six characters, "~", a number, the extension: WARAND~1.TXT), numbered
// in byte order of the directory's names. Records stored then name books by
// them; a lookup that finds nothing else still takes them, and a loaded
// record turns them into today's short names.
bool IsLegacyAlias(std::string_view name);

// The names of a directory given by its disk path ("" for the current
// directory). Kept in a small cache while the directory is unchanged; an
// error gives null with the DOS code in `err` (3 when it does not exist, 5
// when it cannot be listed and no name of it is known, see KnowExactName).
std::shared_ptr<const TDirNames> DirectoryNames(const std::string& diskDir, DosCode& err);

// A directory that lets its files be opened but not listed (mode 311, say)
// still holds the names that were met exactly there: a file opened by its
// real name needs no listing. Once told of such a name, DirectoryNames
// gives that directory's names as those known names that still exist, so
// the file then opens by its short name too.
void KnowExactName(const std::string& diskDir, std::string_view diskName);

// While one of these lives, cached names are trusted as long as the
// directory's modification time is the same; outside, only directories that
// have not changed for a few seconds are (a change within the file system's
// time granularity would otherwise go unseen). A scan holds one.
class TNameCacheHold {
 public:
  TNameCacheHold();
  ~TNameCacheHold();
  TNameCacheHold(const TNameCacheHold&) = delete;
  TNameCacheHold& operator=(const TNameCacheHold&) = delete;
};

// Drops every cached directory (benchmarks measure a scan from nothing).
void ForgetDirectoryNames();

// The short name of the entry `name` (CP866, any of its names) opens in the
// directory `dir` (a CP866 path; "" for the current one), or "" when none.
std::string ShortNameIn(std::string_view dir, std::string_view name);

// The real name (bytes on disk) of the entry `name` (CP866, any of its
// names) opens in `dir`, found as ShortNameIn finds it; "" when none.
std::string DiskNameIn(std::string_view dir, std::string_view name);

// The short name that the file of the real name `diskName` has now in `dir`,
// or "" when `dir` holds no such name.
std::string ShortNameOfDiskName(std::string_view dir, std::string_view diskName);

// The generated short name of a real name for `salt` (0 for its own alias),
// as a clash-free directory would give it.
std::string GeneratedShortName(std::string_view diskName, std::uint32_t salt);

// The real path on disk (UTF-8) for a CP866 path, resolving each component
// that does not exist as written. When nothing matches, the plain conversion
// is given, so that the caller's open reports "not found".
std::string ResolvePath(std::string_view path);

// A real path on disk as the program shows it (CP866): components CP866 can
// show keep their names, others appear as their short names, so that the
// text resolves back to the same directory.
std::string DisplayPath(std::string_view diskPath);

// A path the program holds, fitted into `max` bytes: components are replaced
// by their short names from the deepest up until it fits, so that it still
// names the same place (a cut path would name another). Shorter paths, and
// paths that name nothing, come back as they are; the result may still be
// longer than `max` when even the short names do not fit.
std::string ShortFormPath(std::string_view path, std::size_t max);

// The form in which the program holds a path to something that exists, the
// form GetCurrentDir gives: the real path as DisplayPath shows it, in its
// short form when longer than a text holds. Two texts that name one place
// thus compare equal.
std::string HeldPath(std::string_view path);

}  // namespace sys
