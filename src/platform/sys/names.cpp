#include "platform/sys/names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unordered_set>

#include "platform/sys/file.h"
#include "platform/text/cp866.h"

namespace sys {

char FoldChar(char c) {
  auto b = static_cast<unsigned char>(c);
  // ё є ї ў follow their capitals at odd codes.
  if (b >= 0xF1 && b <= 0xF7 && (b & 1) != 0) return static_cast<char>(b - 1);
  return static_cast<char>(cp866::UpperLetter(b));
}

std::string FoldText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldChar(c);
  return out;
}

namespace {

bool IsNameChar(unsigned char c) {
  if (c >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool AllNameChars(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

bool Lossless(std::string_view disk, const std::string& shown) { return cp866::ToUtf8(shown) == disk; }

}  // namespace

bool IsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && AllNameChars(ext);
}

std::string DisplayName(std::string_view diskName) { return cp866::FromUtf8(diskName, '?'); }

bool MatchesMask(std::string_view mask, std::string_view name) {
  // The usual masks need no table: a name ("WAR.TXT") or a star and a tail
  // ("*.TXT") without wildcards that does not end in a dot, where every
  // character, the dot too, means only itself. A scan matches each name of
  // a directory against every mask.
  const std::string_view tail = mask.starts_with('*') ? mask.substr(1) : mask;
  if (!tail.empty() && tail.find_first_of("*?") == std::string_view::npos && tail.back() != '.') {
    if (tail.size() > name.size() || (tail.size() == mask.size() && tail.size() != name.size())) return false;
    const std::string_view end = name.substr(name.size() - tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
      if (FoldChar(tail[i]) != FoldChar(end[i])) return false;
    return true;
  }
  // Table of "mask[i..] matches name[j..]", filled from the ends backwards.
  const std::size_t m = mask.size();
  const std::size_t n = name.size();
  const bool nameHasDot = name.find('.') != std::string_view::npos;
  // Names on disk are at most 255 bytes: two rows on the stack serve them.
  std::array<char, 2 * 258> rows{};
  std::vector<char> big;
  char* next = rows.data();
  char* cur = rows.data() + 258;
  if (n + 1 > 258) {
    big.assign(2 * (n + 1), 0);
    next = big.data();
    cur = big.data() + n + 1;
  }
  next[n] = 1;  // empty mask matches the empty rest
  // onlyWild[i]: mask[i..] is made of '*' and '?' alone.
  bool onlyWild = true;
  for (std::size_t i = m; i-- > 0;) {
    const char mc = mask[i];
    for (std::size_t j = n + 1; j-- > 0;) {
      bool ok = false;
      if (mc == '*') {
        ok = next[j] || (j < n && cur[j + 1]);
      } else if (mc == '?') {
        // One character, but never the dot; at a dot or the end it matches nothing.
        if (j < n && name[j] != '.') ok = next[j + 1];
        if (!ok && (j == n || name[j] == '.')) ok = next[j];
      } else if (mc == '.') {
        if (j < n && name[j] == '.') ok = next[j + 1];
        // A name without a dot has an empty extension: "A.*" and "*." match "A".
        if (!ok && j == n && !nameHasDot && onlyWild) ok = true;
      } else {
        ok = j < n && FoldChar(mc) == FoldChar(name[j]) && next[j + 1];
      }
      cur[j] = ok ? 1 : 0;
    }
    if (mc != '*' && mc != '?') onlyWild = false;
    std::swap(next, cur);
  }
  return next[0] != 0;
}

namespace {

// Characters of a generated short name: capitals, '_' for what 8.3 cannot hold.
std::string ShortChars(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '.') continue;
    char u = FoldChar(c);
    out += IsNameChar(static_cast<unsigned char>(u)) ? u : '_';
  }
  return out;
}

constexpr std::string_view kHashDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint32_t kHashCodes = 36 * 36 * 36;
// Salted hashes tried for a clash before the codes are walked in order.
constexpr std::uint32_t kSaltsTried = 64;

// The fixed parts of a generated name: up to four characters of the name and
// up to three of the extension. Dots and blanks never reach it, so a name
// never starts with either.
struct TShortStem {
  std::string base;
  std::string ext;
};

TShortStem StemOf(std::string_view disk) {
  std::string shown = cp866::FromUtf8(disk, '_');
  std::string_view s = shown;
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  std::size_t dot = s.rfind('.');
  TShortStem stem{ShortChars(s.substr(0, dot)),
                  dot == std::string_view::npos ? std::string() : ShortChars(s.substr(dot + 1))};
  if (stem.base.empty()) stem.base = "_";
  if (stem.base.size() > 4) stem.base.resize(4);
  if (stem.ext.size() > 3) stem.ext.resize(3);
  return stem;
}

std::string WithCode(const TShortStem& stem, std::uint32_t code) {
  std::string name = stem.base + '~';
  name += kHashDigits[code / (36 * 36)];
  name += kHashDigits[code / 36 % 36];
  name += kHashDigits[code % 36];
  if (!stem.ext.empty()) name += '.' + stem.ext;
  return name;
}

}  // namespace

std::uint32_t ShortNameCode(std::string_view diskName, std::uint32_t salt) {
  // FNV-1a over the real name and the salt's bytes, then a final mix so that
  // the low digits depend on every byte.
  std::uint32_t h = 2166136261U;
  auto feed = [&h](unsigned char b) {
    h ^= b;
    h *= 16777619U;
  };
  for (char c : diskName) feed(static_cast<unsigned char>(c));
  for (std::uint32_t s = salt; s != 0; s >>= 8) feed(static_cast<unsigned char>(s & 0xFF));
  h ^= h >> 16;
  h *= 0x85EBCA6BU;
  h ^= h >> 13;
  h *= 0xC2B2AE35U;
  h ^= h >> 16;
  return h % kHashCodes;
}

std::vector<TNameEntry> AssignShortNames(std::vector<std::string> diskNames) {
  std::sort(diskNames.begin(), diskNames.end());
  diskNames.erase(std::unique(diskNames.begin(), diskNames.end()), diskNames.end());
  std::vector<TNameEntry> out(diskNames.size());
  std::unordered_set<std::string> taken;
  taken.reserve(diskNames.size() * 2);
  // First the names that are their own short names, so that a generated
  // alias never takes a name that a real file carries.
  for (std::size_t i = 0; i < diskNames.size(); ++i) {
    out[i].DiskName = std::move(diskNames[i]);
    std::string shown = DisplayName(out[i].DiskName);
    std::string upper = FoldText(shown);
    if (Lossless(out[i].DiskName, shown) && IsShortName(upper) && taken.insert(upper).second)
      out[i].ShortName = std::move(upper);
  }
  // Then every other name takes the alias of its own hash where it is free,
  // before any clash is settled: a salted alias never displaces the plain
  // alias of a name later in byte order, so only true clashes move a name.
  std::vector<std::size_t> clashed;
  for (std::size_t i = 0; i < out.size(); ++i) {
    TNameEntry& e = out[i];
    if (!e.ShortName.empty()) continue;
    e.LongName = DisplayName(e.DiskName);
    if (e.LongName.size() > 255) e.LongName.resize(255);
    std::string name = WithCode(StemOf(e.DiskName), ShortNameCode(e.DiskName, 0));
    if (taken.insert(name).second) {
      e.ShortName = std::move(name);
    } else {
      clashed.push_back(i);
    }
  }
  for (std::size_t i : clashed) {
    TNameEntry& e = out[i];
    const TShortStem stem = StemOf(e.DiskName);
    for (std::uint32_t salt = 1; salt <= kSaltsTried && e.ShortName.empty(); ++salt) {
      std::string name = WithCode(stem, ShortNameCode(e.DiskName, salt));
      if (taken.insert(name).second) e.ShortName = std::move(name);
    }
    // A stem with thousands of names: the codes in order from the hash on.
    const std::uint32_t from = ShortNameCode(e.DiskName, 0);
    for (std::uint32_t k = 0; k < kHashCodes && e.ShortName.empty(); ++k) {
      std::string name = WithCode(stem, (from + k) % kHashCodes);
      if (taken.insert(name).second) e.ShortName = std::move(name);
    }
  }
  return out;
}

TDirNames::TDirNames(std::vector<TNameEntry> entries) : entries_(std::move(entries)) {
  short_.reserve(entries_.size());
  long_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].ShortName.empty()) short_.emplace(entries_[i].ShortName, i);
    if (!entries_[i].LongName.empty())
      long_.emplace(FoldText(entries_[i].LongName), i);  // first in byte order wins
  }
}

const TNameEntry* TDirNames::Lookup(std::string_view name) const {
  std::string key(name);
  // A short name as the program itself lists it always opens its own file,
  // even when another file's long name folds to the same text.
  if (auto it = short_.find(key); it != short_.end()) return &entries_[it->second];
  key = FoldText(name);
  if (auto it = long_.find(key); it != long_.end()) return &entries_[it->second];
  if (auto it = short_.find(key); it != short_.end()) return &entries_[it->second];
  return IsLegacyAlias(key) ? OfLegacyAlias(key) : nullptr;
}

bool IsLegacyAlias(std::string_view name) {
  const std::size_t tilde = name.find('~');
  if (tilde == std::string_view::npos || tilde == 0 || tilde > 6) return false;
  std::size_t i = tilde + 1;
  const std::size_t digits = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  if (i == digits || name[digits] == '0' || i > 8) return false;
  return i == name.size() || (name[i] == '.' && IsShortName(name));
}

const TNameEntry* TDirNames::OfLegacyAlias(const std::string& folded) const {
  if (!legacy_) {
    // The earlier generator: the real 8.3 names are taken first, then each
    // other name in byte order takes the lowest free number of its stem.
    legacy_ = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    std::unordered_set<std::string> taken;
    for (const auto& e : entries_)
      if (e.LongName.empty()) taken.insert(e.ShortName);
    std::unordered_map<std::string, unsigned> nextNumber;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].LongName.empty()) continue;
      std::string shown = cp866::FromUtf8(entries_[i].DiskName, '_');
      std::string_view v = shown;
      while (!v.empty() && v.front() == '.') v.remove_prefix(1);
      const std::size_t dot = v.rfind('.');
      std::string base = ShortChars(v.substr(0, dot));
      std::string ext = dot == std::string_view::npos ? std::string() : ShortChars(v.substr(dot + 1));
      if (base.empty()) base = "_";
      if (ext.size() > 3) ext.resize(3);
      if (base.size() > 6) base.resize(6);
      std::string stem = base;
      stem += '.';
      stem += ext;
      unsigned& number = nextNumber[stem];
      for (++number; number < 100000; ++number) {
        const std::string tail = "~" + std::to_string(number);
        std::string name = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
        if (!ext.empty()) name += '.' + ext;
        if (taken.insert(name).second) {
          legacy_->emplace(std::move(name), i);
          break;
        }
      }
    }
  }
  auto it = legacy_->find(folded);
  return it != legacy_->end() ? &entries_[it->second] : nullptr;
}

const TNameEntry* TDirNames::OfDiskName(std::string_view diskName) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), diskName,
                             [](const TNameEntry& e, std::string_view n) { return e.DiskName < n; });
  return it != entries_.end() && it->DiskName == diskName ? &*it : nullptr;
}

namespace {

struct TCacheSlot {
  std::string dir;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  bool settled = false;  // unchanged long enough before it was read
  std::shared_ptr<const TDirNames> names;
  unsigned long long used = 0;
};

constexpr std::size_t kCacheSlots = 8;
// Longer than the time granularity of any file system in use (FAT has 2 s).
constexpr long kSettleSeconds = 3;

struct TCache {
  std::vector<TCacheSlot> slots;
  unsigned long long clock = 0;
  int holds = 0;
};

TCache& Cache() {
  static TCache cache;
  return cache;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

TNameCacheHold::TNameCacheHold() { ++Cache().holds; }
void ForgetDirectoryNames() { Cache().slots.clear(); }
TNameCacheHold::~TNameCacheHold() { --Cache().holds; }

namespace {

// Names met exactly in directories that cannot be listed, by directory.
std::unordered_map<std::string, std::vector<std::string>>& KnownNames() {
  static std::unordered_map<std::string, std::vector<std::string>> known;
  return known;
}

// The known names of an unlisted directory that still exist there, or null.
std::shared_ptr<const TDirNames> KnownNamesOf(const std::string& diskDir) {
  auto it = KnownNames().find(diskDir);
  if (it == KnownNames().end()) return nullptr;
  std::vector<std::string> present;
  for (const std::string& name : it->second) {
    struct stat st {};
    if (::lstat((diskDir + name).c_str(), &st) == 0) present.push_back(name);
  }
  if (present.empty()) return nullptr;
  return std::make_shared<const TDirNames>(AssignShortNames(std::move(present)));
}

}  // namespace

void KnowExactName(const std::string& diskDir, std::string_view diskName) {
  if (diskName.empty() || diskName.find('/') != std::string_view::npos) return;
  std::vector<std::string>& names = KnownNames()[diskDir];
  if (std::find(names.begin(), names.end(), diskName) == names.end()) names.emplace_back(diskName);
}

std::shared_ptr<const TDirNames> DirectoryNames(const std::string& diskDir, DosCode& err) {
  err = 0;
  const std::string open = diskDir.empty() ? std::string(".") : diskDir;
  struct stat st {};
  if (::stat(open.c_str(), &st) != 0) {
    err = errno == ENOENT ? 3 : DosErrorOf(errno);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    err = 3;
    return nullptr;
  }
  TCache& cache = Cache();
  for (auto& slot : cache.slots) {
    if (slot.dir == diskDir && slot.dev == st.st_dev && slot.ino == st.st_ino &&
        SameTime(slot.mtime, st.st_mtim) && (slot.settled || cache.holds > 0)) {
      slot.used = ++cache.clock;
      return slot.names;
    }
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  DIR* d = ::opendir(open.c_str());
  if (d == nullptr) {
    err = errno == ENOENT ? 3 : DosErrorOf(errno);
    if (err == 5) {
      // Not cached: each look asks whether the known names are still there.
      if (auto known = KnownNamesOf(diskDir)) {
        err = 0;
        return known;
      }
    }
    return nullptr;
  }
  std::vector<std::string> names;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  auto result = std::make_shared<const TDirNames>(AssignShortNames(std::move(names)));

  TCacheSlot* slot = nullptr;
  for (auto& s : cache.slots)
    if (s.dir == diskDir) slot = &s;
  if (slot == nullptr && cache.slots.size() < kCacheSlots) slot = &cache.slots.emplace_back();
  if (slot == nullptr)
    slot = &*std::min_element(cache.slots.begin(), cache.slots.end(),
                              [](const TCacheSlot& a, const TCacheSlot& b) { return a.used < b.used; });
  slot->dir = diskDir;
  slot->dev = st.st_dev;
  slot->ino = st.st_ino;
  slot->mtime = st.st_mtim;
  slot->settled = st.st_mtim.tv_sec + kSettleSeconds < now.tv_sec;
  slot->names = result;
  slot->used = ++cache.clock;
  return result;
}

namespace {

bool Exists(const std::string& disk) {
  struct stat st {};
  return ::lstat(disk.c_str(), &st) == 0;
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string plain = DiskPath(path);
  if (path.empty() || Exists(plain)) return plain;
  // The last component, ignoring one trailing '/'.
  std::string_view body = path;
  std::string_view trail;
  if (body.size() > 1 && body.back() == '/') {
    body.remove_suffix(1);
    trail = "/";
  }
  std::size_t slash = body.rfind('/');
  std::string_view name = slash == std::string_view::npos ? body : body.substr(slash + 1);
  std::string dir;
  if (slash == 0) {
    dir = "/";
  } else if (slash != std::string_view::npos) {
    dir = ResolvePath(body.substr(0, slash)) + "/";
  }
  if (name.empty() || name == "." || name == "..") return dir + DiskPath(name) + std::string(trail);
  DosCode err = 0;
  auto names = DirectoryNames(dir, err);
  const TNameEntry* hit = names ? names->Lookup(name) : nullptr;
  return dir + (hit ? hit->DiskName : DiskPath(name)) + std::string(trail);
}

namespace {

std::shared_ptr<const TDirNames> NamesOfHeldDir(std::string_view dir) {
  std::string disk = dir.empty() ? std::string() : ResolvePath(dir);
  if (!disk.empty() && disk.back() != '/') disk += '/';
  DosCode err = 0;
  return DirectoryNames(disk, err);
}

const TNameEntry* EntryIn(const std::shared_ptr<const TDirNames>& names, std::string_view name) {
  if (!names) return nullptr;
  // The exact real name first, as opening does.
  const TNameEntry* hit = names->OfDiskName(DiskPath(name));
  return hit != nullptr ? hit : names->Lookup(name);
}

}  // namespace

// The names are held while their entry is read: a listing that is not
// cached lives only as long as this.
std::string ShortNameIn(std::string_view dir, std::string_view name) {
  const auto names = NamesOfHeldDir(dir);
  const TNameEntry* hit = EntryIn(names, name);
  return hit != nullptr ? hit->ShortName : std::string();
}

std::string DiskNameIn(std::string_view dir, std::string_view name) {
  const auto names = NamesOfHeldDir(dir);
  const TNameEntry* hit = EntryIn(names, name);
  return hit != nullptr ? hit->DiskName : std::string();
}

std::string ShortNameOfDiskName(std::string_view dir, std::string_view diskName) {
  auto names = NamesOfHeldDir(dir);
  const TNameEntry* hit = names ? names->OfDiskName(diskName) : nullptr;
  return hit != nullptr ? hit->ShortName : std::string();
}

std::string GeneratedShortName(std::string_view diskName, std::uint32_t salt) {
  return WithCode(StemOf(diskName), ShortNameCode(diskName, salt));
}

std::string DisplayPath(std::string_view diskPath) {
  std::string out;
  std::string diskSoFar;
  std::size_t i = 0;
  while (i < diskPath.size()) {
    std::size_t slash = diskPath.find('/', i);
    if (slash == i) {
      out += '/';
      diskSoFar += '/';
      ++i;
      continue;
    }
    std::size_t end = slash == std::string_view::npos ? diskPath.size() : slash;
    std::string_view comp = diskPath.substr(i, end - i);
    std::string shown = DisplayName(comp);
    if (!Lossless(comp, shown)) {
      DosCode err = 0;
      auto names = DirectoryNames(diskSoFar, err);
      const TNameEntry* e = names ? names->OfDiskName(comp) : nullptr;
      if (e != nullptr && !e->ShortName.empty()) shown = e->ShortName;
    }
    out += shown;
    diskSoFar += comp;
    i = end;
  }
  return out;
}

namespace {

// The components of a path between its '/', empty ones dropped.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    if (end > i) out.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

}  // namespace

std::string ShortFormPath(std::string_view path, std::size_t max) {
  if (path.size() <= max) return std::string(path);
  const bool absolute = path.front() == '/';
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> shownParts = Components(path);
  const std::string disk = ResolvePath(path);
  std::vector<std::string_view> diskParts = Components(disk);
  // "." and ".." would need the directory they lead to; such a path is
  // left as it is.
  if (shownParts.size() != diskParts.size()) return std::string(path);
  std::vector<std::string> parts(shownParts.begin(), shownParts.end());
  auto joined = [&] {
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += '/';
      out += parts[i];
    }
    if (trailing && !parts.empty()) out += '/';
    return out;
  };
  std::string result = joined();
  for (std::size_t i = parts.size(); i-- > 0 && result.size() > max;) {
    if (diskParts[i] == "." || diskParts[i] == "..") continue;
    std::string dir = absolute ? "/" : "";
    for (std::size_t k = 0; k < i; ++k) dir += std::string(diskParts[k]) + '/';
    DosCode err = 0;
    auto names = DirectoryNames(dir, err);
    const TNameEntry* e = names ? names->OfDiskName(diskParts[i]) : nullptr;
    if (e == nullptr || e->ShortName.empty()) continue;
    parts[i] = e->ShortName;
    result = joined();
  }
  return result;
}

std::string HeldPath(std::string_view path) {
  return ShortFormPath(DisplayPath(ResolvePath(path)), kMaxPathText);
}

}  // namespace sys
