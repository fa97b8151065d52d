#include "library/book_extras.h"

#include <algorithm>

#include "library/book_lists.h"
#include "library/file_entry.h"
#include "platform/sys/file.h"
#include "platform/sys/replace_file.h"
#include "platform/text/cp866.h"
#include "util/file_names.h"
#include "util/text.h"

namespace {

// A damaged or foreign file this large is not read whole.
constexpr std::int64_t kMaxFileBytes = 16 << 20;

bool ValidKey(std::string_view key) {
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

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

}  // namespace

TBookExtras::TBook* TBookExtras::Find(std::string_view directory, std::string_view fileName) {
  const std::string name = CutText(fileName, kFileNameMax);
  for (TBook& b : books_)
    if (b.Directory == directory && b.FileName == name) return &b;
  return nullptr;
}

const TBookExtras::TBook* TBookExtras::Find(std::string_view directory, std::string_view fileName) const {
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

void TBookExtras::Set(std::string_view directory, std::string_view fileName, std::string_view key,
                      std::string_view value) {
  if (!ValidKey(key) || directory.empty() || fileName.empty()) return;
  TBook* b = Find(directory, fileName);
  if (b == nullptr) {
    books_.push_back(TBook{std::string(directory), std::string(CutText(fileName, kFileNameMax)), {}});
    b = &books_.back();
  }
  for (auto& [k, v] : b->Values) {
    if (k == key) {
      v = value;
      return;
    }
  }
  b->Values.emplace_back(key, value);
}

std::string TBookExtras::Format(const TKeep& keep) const {
  std::string out =
      "# KALIPSON.EXT: one book a line: directory, file name, key=value pairs, separated by tabs.\n";
  for (const TBook& b : books_) {
    if (b.Values.empty() || (keep && !keep(b.Directory, b.FileName))) continue;
    out += Escape(b.Directory);
    out += '\t';
    out += Escape(b.FileName);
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

void TBookExtras::Merge(std::string_view text) {
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on another system
    if (line.empty() || line[0] == '#' || !ValidUtf8(line)) continue;
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() < 2) continue;
    const auto directory = Unescape(fields[0]);
    const auto fileName = Unescape(fields[1]);
    if (!directory || !fileName || directory->empty() || fileName->empty()) continue;
    std::vector<std::pair<std::string, std::string>> values;
    bool damaged = false;
    for (std::size_t i = 2; i < fields.size() && !damaged; ++i) {
      const std::size_t eq = fields[i].find('=');
      const std::string_view key = fields[i].substr(0, eq);
      const auto value = eq == std::string_view::npos ? std::nullopt : Unescape(fields[i].substr(eq + 1));
      damaged = !ValidKey(key) || !value;
      if (!damaged) values.emplace_back(std::string(key), *value);
    }
    if (damaged) continue;
    for (const auto& [k, v] : values)
      if (!Get(*directory, *fileName, k)) Set(*directory, *fileName, k, v);
  }
}

std::string ExtrasPathFor(std::string_view statePath) {
  return WithBackslash(DirectoryOf(statePath)) + std::string(kExtrasFileName);
}

namespace {

// The file's text; empty when it is missing, unreadable or not a file.
std::string ReadExtrasFile(std::string_view path) {
  sys::TFile file;
  if (file.OpenRead(path) != 0) return {};
  const std::int64_t size = file.Size();
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(std::min(size, kMaxFileBytes)), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const std::int64_t n = file.Read(text.data() + got, text.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

}  // namespace

void LoadBookExtras(std::string_view path) { BookExtras.Merge(ReadExtrasFile(path)); }

bool SaveBookExtras(std::string_view path) {
  // Another instance may have saved choices for books this one never
  // opened: they stay, this run's own choices win.
  TBookExtras all = BookExtras;
  all.Merge(ReadExtrasFile(path));
  auto remembered = [](std::string_view directory, std::string_view fileName) {
    for (const auto& record : RecentBooks)
      if (record != nullptr && record->Directory == directory && record->FileName == fileName) return true;
    return false;
  };
  if (all.Empty() && !FileExists(path)) return true;
  return sys::ReplaceFile(path, all.Format(remembered)) == 0;
}
