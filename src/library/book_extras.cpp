/*
 * Keeps settings per book and for the whole program in memory, and turns them into tab-separated
 * UTF-8 text and back. Loading passes the file's text to Merge, which only fills gaps; saving
 * passes what Format writes to a whole-file replacement. Lookups go through index_, which holds
 * positions in books_, so whatever shifts those positions must be followed by Reindex before the
 * next Find. Pointers from Find and Add last only until books_ next grows or shrinks. Text values
 * and real names have separate escape pairs, because a real name is raw bytes and must come back
 * exactly.
 */
#include "library/book_extras.h"

#include <algorithm>
#include <unordered_set>

#include "library/book_lists.h"
#include "library/file_entry.h"
#include "platform/sys/file.h"
#include "platform/sys/replace_file.h"
#include "platform/text/cp866.h"
#include "util/file_names.h"
#include "util/text.h"

namespace {

// Format writes keys without escaping them. That works because this set leaves out the tab, the
// line ends, the backslash and the '=' that parts a key from its value.
bool ValidKey(std::string_view key) {
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Escaping is done on the CP866 bytes, before conversion, and adds only ASCII. No raw tab or line
// end is left in a field, so the tabs and line ends Format adds can only be separators.
std::string Escape(std::string_view cp866) {
  std::string out;
  for (char c : cp866) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return cp866::ToUtf8(out);
}

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (b >= 0x80) {
      if (b >= 0xC2 && b < 0xE0) {
        n = 1;
      } else if (b >= 0xE0 && b < 0xF0) {
        n = 2;
      } else if (b >= 0xF0 && b < 0xF5) {
        n = 3;
      } else {
        return false;
      }
    }
    // A lead byte needs n more bytes after it, so at least n + 1 must remain. With n = 2 and only
    // two bytes left, 2 <= 2 and the text is refused before the loop below could read past its
    // end.
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// A field of the file as CP866, or nullopt when its escapes are broken.
std::optional<std::string> Unescape(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\\') {
      out += utf8[i];
      continue;
    }
    // A backslash as the last character escapes nothing, so the field counts as broken. An unknown
    // letter after a backslash does too, rather than being kept as it stands.
    if (++i == utf8.size()) return std::nullopt;
    switch (utf8[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return cp866::FromUtf8(out);
}

// A book's real name is bytes, not CP866 text: written as it is where it is
// UTF-8 text, byte by byte where it is not.
constexpr std::string_view kRealNameKey = "name";

// Copies whole UTF-8 sequences and printable ASCII, doubles a backslash, and writes other bytes as
// \xHH; n is the length of the sequence at i, or 0 when there is none. A stray byte 0x85 becomes
// \x85, which UnescapeBytes turns back as 8 * 16 + 5 = 133. Tabs and line ends fall under the
// control bytes, so a name cannot break its line.
std::string EscapeBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t n = 1;
    if (b >= 0xC2 && b < 0xF5) {
      n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (!ValidUtf8(bytes.substr(i, n)) || bytes.size() - i < n) n = 0;
    } else if (b >= 0x80) {
      n = 0;
    }
    if (b == '\\') {
      out += "\\\\";
    } else if (n == 0 || b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      // Only the one bad byte is used up; the byte after it is examined afresh, since it may begin
      // a good sequence.
      n = 1;
    } else {
      out += bytes.substr(i, n);
    }
    i += n;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> UnescapeBytes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\') {
      out += '\\';
      continue;
    }
    // Here i is at the 'x', and both digits must follow: the 'x' and two digits make 3 characters.
    // The two digits are skipped below and the loop's own step passes the last of them.
    if (text[i] != 'x' || text.size() - i < 3) return std::nullopt;
    const int hi = HexDigit(text[i + 1]);
    const int lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Gives at least one field, and empty ones are kept: a line ending in a tab has an empty last
// field, which Merge treats as damaged when it stands among the pairs. The views point into the
// caller's line.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

// The NUL keeps the two parts distinct: without it "ab" with "c" and "a" with "bc" would give one
// key. Cutting the name here lets a caller pass a long name and still meet the book stored under
// its cut form.
std::string IndexKey(std::string_view directory, std::string_view fileName) {
  std::string key(directory);
  key += '\0';
  key += CutText(fileName, kFileNameMax);
  return key;
}

}  // namespace

TBookExtras::TBook* TBookExtras::Find(std::string_view directory, std::string_view fileName) {
  const auto it = index_.find(IndexKey(directory, fileName));
  return it == index_.end() ? nullptr : &books_[it->second];
}

void TBookExtras::Reindex() {
  index_.clear();
  for (std::size_t i = 0; i < books_.size(); ++i)
    index_.emplace(IndexKey(books_[i].Directory, books_[i].FileName), i);
}

const TBookExtras::TBook* TBookExtras::Find(std::string_view directory, std::string_view fileName) const {
  // The cast is sound because the other Find changes nothing; it only hands out a pointer that can
  // be written through, and const is put back on return.
  return const_cast<TBookExtras*>(this)->Find(directory, fileName);
}

std::optional<std::string> TBookExtras::Get(std::string_view directory, std::string_view fileName,
                                            std::string_view key) const {
  const TBook* b = Find(directory, fileName);
  if (b == nullptr) return std::nullopt;
  for (const auto& [k, v] : b->Values)
    if (k == key) return v;
  return std::nullopt;
}

TBookExtras::TBook* TBookExtras::Add(std::string_view directory, std::string_view fileName) {
  TBook* b = Find(directory, fileName);
  if (b != nullptr) return b;
  // The size before the push is the position the new book will take, so the index entry has to be
  // made first.
  index_.emplace(IndexKey(directory, fileName), books_.size());
  books_.push_back(TBook{std::string(directory), std::string(CutText(fileName, kFileNameMax)), {}, {}});
  return &books_.back();
}

std::string TBookExtras::RealName(std::string_view directory, std::string_view fileName) const {
  const TBook* b = Find(directory, fileName);
  return b != nullptr ? b->RealName : std::string();
}

void TBookExtras::SetRealName(std::string_view directory, std::string_view fileName,
                              std::string_view realName) {
  if (directory.empty() || fileName.empty()) return;
  // An empty name clears what is held but never creates a book.
  if (realName.empty()) {
    if (TBook* b = Find(directory, fileName)) b->RealName.clear();
    return;
  }
  Add(directory, fileName)->RealName = realName;
}

// Works in three passes so that names can be exchanged. With A to B and B to A, both books are
// first taken out under their new names, then the targets are cleared, then both are put back.
// Storing the first at once would make the second move pick up the wrong book.
void TBookExtras::Move(std::string_view directory, const std::vector<TMove>& moves) {
  std::vector<TBook> moved;
  for (const TMove& m : moves) {
    if (TBook* b = Find(directory, m.From)) {
      moved.push_back(std::move(*b));
      // The new name is set on the moved copy; b still marks the old slot, which the next line
      // needs to compute the position to erase.
      moved.back().FileName = CutText(m.To, kFileNameMax);
      books_.erase(books_.begin() + (b - books_.data()));
      Reindex();
    }
  }
  for (const TMove& m : moves) {
    if (TBook* b = Find(directory, m.To)) {
      books_.erase(books_.begin() + (b - books_.data()));
      Reindex();
    }
  }
  for (TBook& b : moved) books_.push_back(std::move(b));
  Reindex();
}

void TBookExtras::Absorb(std::string_view directory, std::string_view from, std::string_view to) {
  TBook* b = Find(directory, from);
  // Names equal after the cut mean the same book, which has nothing to merge into.
  if (b == nullptr || CutText(from, kFileNameMax) == CutText(to, kFileNameMax)) return;
  // The book is taken out before the erase, and the values are set only afterwards, because Set
  // may add a book and so move the storage b points into.
  TBook moved = std::move(*b);
  books_.erase(books_.begin() + (b - books_.data()));
  Reindex();  // the books after it moved down
  for (const auto& [k, v] : moved.Values) Set(directory, to, k, v);
  if (!moved.RealName.empty()) SetRealName(directory, to, moved.RealName);
}

void TBookExtras::Set(std::string_view directory, std::string_view fileName, std::string_view key,
                      std::string_view value) {
  // The key "name" is refused because Format writes the real name under it; a value of that key
  // would be read back by Merge as a real name.
  if (!ValidKey(key) || key == kRealNameKey || directory.empty() || fileName.empty()) return;
  TBook* b = Add(directory, fileName);
  for (auto& [k, v] : b->Values) {
    if (k == key) {
      v = value;
      return;
    }
  }
  b->Values.emplace_back(key, value);
}

namespace {

// Old versions read the program-wide line as a book without values and
// drop it, which loses nothing of theirs.
constexpr std::string_view kSettingsField = "*";

void SetValue(std::vector<std::pair<std::string, std::string>>& values, std::string_view key,
              std::string_view value) {
  for (auto& [k, v] : values) {
    if (k == key) {
      v = value;
      return;
    }
  }
  values.emplace_back(key, value);
}

// The key=value fields from `first` on, or nullopt when one is damaged.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadValues(
    const std::vector<std::string_view>& fields, std::size_t first) {
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = first; i < fields.size(); ++i) {
    const std::size_t eq = fields[i].find('=');
    const std::string_view key = fields[i].substr(0, eq);
    const auto value = eq == std::string_view::npos ? std::nullopt : Unescape(fields[i].substr(eq + 1));
    if (!ValidKey(key) || !value) return std::nullopt;
    values.emplace_back(std::string(key), *value);
  }
  return values;
}

}  // namespace

std::optional<std::string> TBookExtras::Setting(std::string_view key) const {
  for (const auto& [k, v] : settings_)
    if (k == key) return v;
  return std::nullopt;
}

void TBookExtras::SetSetting(std::string_view key, std::string_view value) {
  if (ValidKey(key)) SetValue(settings_, key, value);
}

std::string TBookExtras::Format(const TKeep& keep) const {
  std::string out =
      "# KALIPSON.EXT: one book a line: directory, file name, key=value pairs, separated by tabs.\n";
  if (!settings_.empty()) {
    out += kSettingsField;
    for (const auto& [k, v] : settings_) {
      out += '\t';
      out += k;
      out += '=';
      out += Escape(v);
    }
    out += '\n';
  }
  for (const TBook& b : books_) {
    // A book with neither values nor a real name would give a line that says nothing, so it is
    // left out, though it still counts in Empty.
    if ((b.Values.empty() && b.RealName.empty()) || (keep && !keep(b.Directory, b.FileName))) continue;
    out += Escape(b.Directory);
    out += '\t';
    out += Escape(b.FileName);
    if (!b.RealName.empty()) {
      out += '\t';
      out += kRealNameKey;
      out += '=';
      out += EscapeBytes(b.RealName);
    }
    for (const auto& [k, v] : b.Values) {
      out += '\t';
      out += k;
      out += '=';
      out += Escape(v);
    }
    out += '\n';
  }
  return out;
}

// What is held wins over the text, and so does an earlier line over a later one for the same book
// and key. Each line is judged alone, so a damaged one costs only itself.
void TBookExtras::Merge(std::string_view text) {
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // Without the check for npos, eol + 1 would wrap to 0 on a last line with no line end, and the
    // loop would never finish.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on another system
    if (line.empty() || line[0] == '#' || !ValidUtf8(line)) continue;
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() < 2) continue;
    if (fields[0] == kSettingsField) {
      if (const auto values = ReadValues(fields, 1))
        for (const auto& [k, v] : *values)
          if (!Setting(k)) SetSetting(k, v);
      continue;
    }
    const auto directory = Unescape(fields[0]);
    const auto fileName = Unescape(fields[1]);
    if (!directory || !fileName || directory->empty() || fileName->empty()) continue;
    // The pairs are gathered here and stored only once the whole line has proved good, so a line
    // damaged at its last field leaves no half of itself behind.
    std::vector<std::pair<std::string, std::string>> values;
    std::string realName;
    bool damaged = false;
    for (std::size_t i = 2; i < fields.size() && !damaged; ++i) {
      const std::size_t eq = fields[i].find('=');
      const std::string_view key = fields[i].substr(0, eq);
      const std::string_view raw =
          eq == std::string_view::npos ? std::string_view() : fields[i].substr(eq + 1);
      const bool isName = key == kRealNameKey;
      const auto value = eq == std::string_view::npos ? std::nullopt
                         : isName                     ? UnescapeBytes(raw)
                                                      : Unescape(raw);
      damaged = !ValidKey(key) || !value;
      if (damaged) break;
      if (isName) {
        realName = *value;
      } else {
        values.emplace_back(std::string(key), *value);
      }
    }
    if (damaged) continue;
    // Within one line the first of two equal keys stays: after "wrap=on" is set, Get finds it and
    // a later "wrap=off" is passed over.
    for (const auto& [k, v] : values)
      if (!Get(*directory, *fileName, k)) Set(*directory, *fileName, k, v);
    if (!realName.empty() && RealName(*directory, *fileName).empty())
      SetRealName(*directory, *fileName, realName);
  }
}

std::string ExtrasPathFor(std::string_view statePath) {
  return WithBackslash(DirectoryOf(statePath)) + std::string(kExtrasFileName);
}

std::string ReadBookExtras(std::string_view path) {
  sys::TFile file;
  if (file.OpenRead(path) != 0) return {};
  return file.ReadWhole(kMaxExtrasFileBytes);
}

void LoadBookExtras(std::string_view path) { BookExtras.Merge(ReadBookExtras(path)); }

std::string FormatBookExtras() {
  // A set, not a walk of the list per line: both may hold many thousands.
  std::unordered_set<std::string> kept;
  // Both sides go through IndexKey, so a record and a stored book match on the cut name.
  for (const auto& record : RecentBooks)
    if (record != nullptr) kept.insert(IndexKey(record->Directory, record->FileName));
  return BookExtras.Format([&kept](std::string_view directory, std::string_view fileName) {
    return kept.count(IndexKey(directory, fileName)) != 0;
  });
}

// Does not read the file first: lines on disk that were not merged into BookExtras beforehand are
// gone after the replacement. With nothing held and no file there, it succeeds without creating
// one; with a file there, it still writes, so old content does not linger.
bool SaveBookExtras(std::string_view path) {
  if (BookExtras.Empty() && !FileExists(path)) return true;
  return sys::ReplaceFile(path, FormatBookExtras()) == 0;
}
