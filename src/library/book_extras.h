// What is kept per book beyond the state file's fixed layout: the encoding a
// user chose, whether the book wraps, and any key a later version adds. It
// lives in KALIPSON.EXT beside KALIPSON.DAT, UTF-8 text a person can read:
//
//   # comment lines and empty lines are ignored
//   /home/ann/books/<TAB>WAR.TXT<TAB>encoding=UTF-8<TAB>wrap=on
//
//   *<TAB>search-yo-as-ye=on
//
// One line per book: its directory, its file name, then key=value pairs,
// separated by tabs; a line whose first field is * holds program-wide
// settings the state file has no room for (a directory never is *). A
// backslash, tab, CR or LF inside a field is written \\, \t, \r, \n. Keys
// this version does not know are kept as they are. A line that breaks these
// rules is skipped, and a missing file means no choices. Books are named
// as RecentBooks names them (CP866 paths, the file name cut to 12 bytes).
//
// name= is the book's real name, the bytes of its name on disk, when that is
// not its short name (War and Peace.txt, war.txt); every remembered book of
// such a name has a line, choices or not. Its bytes that are no UTF-8 text
// or are control characters are written \xHH.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

inline constexpr std::string_view kExtrasFileName = "KALIPSON.EXT";
// A damaged or foreign file larger than this is not read whole.
inline constexpr std::int64_t kMaxExtrasFileBytes = 16 << 20;

class TBookExtras {
 public:
  std::optional<std::string> Get(std::string_view directory, std::string_view fileName,
                                 std::string_view key) const;
  // Sets or replaces one value; keys are letters, digits, '-' and '_'.
  // There is no erasing: a choice is replaced by the next one, so that a
  // save, which merges the file on disk, never brings an old one back.
  void Set(std::string_view directory, std::string_view fileName, std::string_view key,
           std::string_view value);
  // The real name kept for a book ("" when none); an empty one is none.
  std::string RealName(std::string_view directory, std::string_view fileName) const;
  void SetRealName(std::string_view directory, std::string_view fileName, std::string_view realName);
  // Books of `directory` whose short names changed: the line of each `from`
  // becomes the line of its `to`, all at once (names may pass round). What
  // a `to` held before, of no book that moved, goes.
  struct TMove {
    std::string From;
    std::string To;
  };
  void Move(std::string_view directory, const std::vector<TMove>& moves);
  // A book known under `from` whose short name is `to` now: its values go
  // to the line of `to`, replacing the same keys there, and `from` goes.
  void Absorb(std::string_view directory, std::string_view from, std::string_view to);
  // Program-wide settings, kept as book values are.
  std::optional<std::string> Setting(std::string_view key) const;
  void SetSetting(std::string_view key, std::string_view value);
  void Clear() {
    books_.clear();
    index_.clear();
    settings_.clear();
  }
  bool Empty() const { return books_.empty() && settings_.empty(); }

  // The file's text, for the books `keep` accepts (all when it is empty).
  using TKeep = std::function<bool(std::string_view directory, std::string_view fileName)>;
  std::string Format(const TKeep& keep = {}) const;
  // Reads a file's text over what is held: its books are added, and for a
  // book held already, its keys that are not held. Damaged lines are skipped.
  void Merge(std::string_view text);

 private:
  struct TBook {
    std::string Directory;                                    // CP866
    std::string FileName;                                     // CP866, at most 12 bytes
    std::vector<std::pair<std::string, std::string>> Values;  // key, value (CP866), in file order
    std::string RealName;                                     // bytes on disk; empty when none kept
  };
  TBook* Find(std::string_view directory, std::string_view fileName);
  TBook* Add(std::string_view directory, std::string_view fileName);
  const TBook* Find(std::string_view directory, std::string_view fileName) const;
  void Reindex();

  std::vector<TBook> books_;
  // Directory and file name, joined by a NUL, to the book's place in books_:
  // a file of many thousand books merges in one pass.
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::pair<std::string, std::string>> settings_;  // key, value (CP866)
};

// The program's one table, kept while it runs.
inline TBookExtras BookExtras;

// KALIPSON.EXT in the directory of the state file at statePath.
std::string ExtrasPathFor(std::string_view statePath);
// The file's text; empty when it is missing, unreadable or not a file.
std::string ReadBookExtras(std::string_view path);
// Reads the file into BookExtras (merging with what it holds). A missing or
// unreadable file adds nothing.
void LoadBookExtras(std::string_view path);
// BookExtras' text for the books RecentBooks remembers: what a save writes.
std::string FormatBookExtras();
// Replaces the file whole, safely, with BookExtras, keeping only the books
// RecentBooks remembers (the save merges what the file on disk holds for
// other books first). True when the new file is in place.
bool SaveBookExtras(std::string_view path);
