#include "library/directory_scan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "library/book_extras.h"
#include "library/book_head.h"
#include "library/book_lists.h"
#include "library/book_title.h"
#include "library/file_search.h"
#include "library/real_names.h"
#include "platform/sys/file.h"
#include "platform/sys/heap.h"
#include "platform/sys/names.h"
#include "platform/text/cp866.h"
#include "platform/views/work_poll.h"
#include "util/text.h"

namespace {

constexpr std::uint16_t kEveryEntry = 0x3F;
constexpr TCharSet kMaskDelims{";"};
constexpr TCharSet kLineDelims{" \t"};
constexpr std::size_t kMostUtf16DescriptionBytes = 4 << 20;

// Lines of a text file, or of a text in memory: a line ends at CR, LF or
// CR LF, and only its first `maxBytes` bytes are kept (255 characters of
// its encoding). A read error ends the file where it happened.
class TLineReader {
 public:
  explicit TLineReader(sys::TFile& file, std::size_t maxBytes = kMaxText) : file_(&file), max_(maxBytes) {}
  TLineReader(std::string_view text, std::size_t maxBytes) : memory_(text), max_(maxBytes) {}

  bool ReadLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == len_ && !Fill()) return any;
      any = true;
      char c = data_[pos_++];
      if (c == '\n') return true;
      if (c == '\r') {
        if (pos_ < len_ || Fill()) {
          if (data_[pos_] == '\n') ++pos_;
        }
        return true;
      }
      if (line.size() < max_) line += c;
    }
  }

 private:
  bool Fill() {
    if (end_) return false;
    if (file_ == nullptr) {
      end_ = true;  // the whole text at once
      data_ = memory_.data();
      len_ = memory_.size();
      pos_ = 0;
      return len_ > 0;
    }
    std::int64_t n = file_->Read(buf_.data(), buf_.size());
    if (n <= 0) {
      end_ = true;
      return false;
    }
    data_ = buf_.data();
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    return true;
  }

  sys::TFile* file_ = nullptr;
  std::string_view memory_;
  std::size_t max_;
  std::array<char, 4096> buf_{};
  const char* data_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool end_ = false;
};

// FindEntry's result without its linear walk: the list holds each name
// once, so the first match in list order is the only one. Built for one
// description pass, while the list does not change.
class TListedNames {
 public:
  TListedNames() {
    byName_.reserve(static_cast<std::size_t>(FileList.Count()));
    for (const auto& entry : FileList)
      if (entry) byName_.emplace(entry->FileName, entry.get());
  }
  TFileEntry* Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it != byName_.end() ? it->second : nullptr;
  }

 private:
  std::unordered_map<std::string_view, TFileEntry*> byName_;
};

// A mask with a directory part would list files that the program then opens
// in CurrentDir by their short names, that is other files or none: such
// masks are left out.
bool UsableMask(std::string_view mask) { return !mask.empty() && mask.find('/') == std::string_view::npos; }

// A line that names a long-named book by its real name in double quotes:
// the entry of that book and the rest of the line, or null.
TFileEntry* QuotedEntry(const TScanSettings& settings, const TListedNames& listed, std::string_view line,
                        std::string_view& rest) {
  const std::size_t open = line.find_first_not_of(" \t");
  if (open == std::string_view::npos || line[open] != '"') return nullptr;
  const std::size_t close = line.find('"', open + 1);
  if (close == std::string_view::npos || close == open + 1) return nullptr;
  const std::string shortName =
      sys::ShortNameIn(settings.CurrentDir, line.substr(open + 1, close - open - 1));
  rest = line.substr(close + 1);
  return shortName.empty() ? nullptr : listed.Find(shortName);
}

void ReadDescriptionFile(const TScanSettings& settings, const TListedNames& listed,
                         const std::string& shortName) {
  const std::string path = settings.CurrentDir + shortName;
  sys::TFile file;
  std::string head;
  // Unreadable (no access, gone, not a regular file): the scan goes on.
  if (!ReadBookHead(path, head) || file.OpenRead(path) != 0) return;
  // A description file is written in any editor: its encoding is found as
  // a book's is, and each line is read as CP866, as the list shows it.
  enc::TEncoding encoding = enc::DetectEncoding(head);
  // Decision: a UTF-16 description file is read as its UTF-8 text, up to
  // its first 4 MB.
  std::string converted;
  if (encoding == enc::TEncoding::Utf16) {
    std::string all;
    if (!ReadBookHead(path, all, kMostUtf16DescriptionBytes)) return;
    converted = enc::Utf16ToUtf8(all);
    encoding = enc::TEncoding::Utf8;
  }
  std::size_t skip = enc::ByteOrderMarkLength(converted.empty() ? head : converted, encoding);
  const std::size_t most = encoding == enc::TEncoding::Utf8 ? 4 * kMaxText + skip : kMaxText;
  TLineReader reader = converted.empty() ? TLineReader(file, most) : TLineReader(converted, most);
  std::string raw;
  std::string line;
  while (reader.ReadLine(raw)) {
    line.clear();
    enc::DecodeToCp866(encoding, std::string_view(raw).substr(std::min(skip, raw.size())), line);
    skip = 0;
    if (line.size() > kMaxText) line.resize(kMaxText);
    if (CountWords(line, kLineDelims) == 0) continue;
    std::string_view rest;
    TFileEntry* entry = QuotedEntry(settings, listed, line, rest);
    if (entry == nullptr) {
      // Names fold as names do, ё to Ё included, to meet the listed ones.
      std::string key = sys::FoldText(GetWord(1, line, kLineDelims));
      entry = listed.Find(key);
      // The name is expected in the first column; a line that starts with
      // blanks still loses exactly as many characters as the name is long.
      rest = std::string_view(line).substr(key.size());
    }
    if (entry == nullptr || !entry->Description.empty()) continue;
    entry->SetDescription(TrimBlanks(rest));
  }
}

}  // namespace

std::string_view DescriptionSeparator() { return " ■ "_866; }

void ScanDirectory(const TScanSettings& settings) {
  sys::TNameCacheHold hold;
  const int count = CountWords(settings.BookMasks, kMaskDelims);
  for (int i = 1; i <= count; ++i) AddFiles(settings, GetWord(i, settings.BookMasks, kMaskDelims));
  ReadDescriptions(settings);
}

void AddFiles(const TScanSettings& settings, std::string_view mask) {
  FileListDirectory = settings.CurrentDir;
  if (!UsableMask(mask)) return;
  sys::TNameCacheHold hold;
  TFileSearch search(settings.CurrentDir + std::string(mask), kEveryEntry);
  sys::DosCode err = 0;
  const auto names = sys::DirectoryNames(sys::ResolvePath(settings.CurrentDir), err);
  // The entries go into the list at once, in the order found.
  std::vector<std::unique_ptr<TFileEntry>> found;
  for (std::uint16_t r = search.FindFirst(); r == 0; r = search.FindNext()) {
    // Listing has no known end: the figure stays at 0 until descriptions.
    if (settings.Poll != nullptr && !settings.Poll->Continue(0, 0)) break;
    if ((search.Attr & sys::faDirectory) != 0) continue;
    // Out of memory: the list keeps what it has, and the safety pool stays
    // for the windows that show it.
    if (sys::LowMemory()) break;
    auto entry = std::make_unique<TFileEntry>(search.ShortName);
    if (const sys::TNameEntry* e = names ? names->Lookup(search.ShortName) : nullptr)
      entry->RealName = e->DiskName;
    entry->LongName = search.LongName;
    if (settings.UseLongNames && !search.LongName.empty()) {
      // An e-book's own author and title say more than its downloaded name.
      const std::string path = settings.CurrentDir + search.ShortName;
      std::string title = StructuredDescription(BookFormatAt(path), path);
      entry->SetDescription(title.empty() ? ReadableLongName(search.LongName, entry->RealName) : title);
    }
    found.push_back(std::move(entry));
  }
  // A name already listed keeps its first entry; a later one is dropped.
  FileList.InsertAll(std::move(found));
}

namespace {

// With long names on, a directory that has any long name lists by the names
// a person sees (generated short names would shuffle a series); otherwise,
// and with long names off, by FileName in byte order.
void OrderFileList(const TScanSettings& settings) {
  bool anyLongName = false;
  for (const auto& entry : FileList)
    if (entry && !entry->LongName.empty()) anyLongName = true;
  FileList.SetByRealNames(settings.UseLongNames && anyLongName);
}

}  // namespace

void ReadDescriptions(const TScanSettings& settings) {
  FileListDirectory = settings.CurrentDir;
  OrderFileList(settings);
  sys::TNameCacheHold hold;
  const TListedNames listed;
  // With long names on, a structured book's author and title come before
  // every description file, as they come before its long name.
  if (settings.UseLongNames)
    for (const auto& entry : FileList)
      if (entry && entry->Description.empty()) FillFromTitle(settings, *entry);
  const int count = CountWords(settings.DescriptionMasks, kMaskDelims);
  for (int i = 1; i <= count; ++i) {
    std::string mask = GetWord(i, settings.DescriptionMasks, kMaskDelims);
    if (!UsableMask(mask)) continue;
    TFileSearch search(settings.CurrentDir + mask, kEveryEntry);
    for (std::uint16_t r = search.FindFirst(); r == 0; r = search.FindNext())
      if ((search.Attr & sys::faDirectory) == 0) ReadDescriptionFile(settings, listed, search.ShortName);
  }
  // The choices of a book whose short name passed to a neighbour are found
  // under the name it has now.
  FollowRealNames(RecentBooks, BookExtras, &settings.CurrentDir);
  const auto total = static_cast<std::int64_t>(FileList.Count());
  std::int64_t done = 0;
  for (const auto& entry : FileList) {
    if (settings.Poll != nullptr && !settings.Poll->Continue(done++, total)) break;
    if (entry) FillFromText(settings, *entry);
  }
  LinkEntries();
  LinkBooks();
}

void ClearDescription(TFileEntry& entry) { entry.Description.clear(); }

bool FillFromTitle(const TScanSettings& settings, TFileEntry& entry) {
  const std::string path = settings.CurrentDir + entry.FileName;
  const formats::TFormat format = BookFormatAt(path);
  if (format == formats::TFormat::None) return false;
  if (entry.Description.empty()) entry.SetDescription(StructuredDescription(format, path));
  return true;
}

namespace {

// The key under which a book's window keeps the encoding chosen with Ctrl-E.
constexpr std::string_view kChosenEncodingKey = "encoding";

// The encoding the book's window shows it in, so that its description reads
// as the book does: the one the user chose for it, else the one its head
// shows (the full detection waits until the book is opened).
enc::TEncoding BookEncoding(const TScanSettings& settings, const TFileEntry& entry, std::string_view head) {
  if (auto chosen = BookExtras.Get(settings.CurrentDir, entry.FileName, kChosenEncodingKey))
    if (auto encoding = enc::EncodingFromName(*chosen)) return *encoding;
  return enc::DetectEncoding(head);
}

}  // namespace

void FillFromText(const TScanSettings& settings, TFileEntry& entry) {
  if (!entry.Description.empty()) return;
  // A structured book's author and title stand where a text's first lines
  // do; one that gives neither keeps an empty description rather than the
  // first bytes of its markup.
  if (FillFromTitle(settings, entry)) return;
  const std::string path = settings.CurrentDir + entry.FileName;
  std::string head;
  bool whole = false;
  // A book that cannot be read keeps its empty description; it is listed
  // under its name and says why when it is opened.
  if (!ReadBookHead(path, head, kScanHeadBytes, &whole)) return;
  // The first lines of nearly every book lie in its first few KB, and its
  // encoding is found from them; only a book whose first lines go on past
  // them is read further, up to its first 64 KB.
  std::optional<std::string> text = DescriptionFromHead(head, BookEncoding(settings, entry, head), whole);
  if (!text) {
    std::string more;
    if (ReadBookHead(path, more)) head = std::move(more);
    text = DescriptionFromHead(head, BookEncoding(settings, entry, head));
  }
  entry.SetDescription(*text);
}
