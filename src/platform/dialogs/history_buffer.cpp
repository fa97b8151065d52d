#include "platform/dialogs/history_buffer.h"

#include <algorithm>

namespace {
constexpr std::size_t kEntryHead = 3;  // 0 byte, list number, length byte
constexpr std::size_t kMaxText = 255;
}  // namespace

THistoryBuffer::THistoryBuffer() { Clear(); }

void THistoryBuffer::Clear() { block_.assign(1, '\0'); }

std::vector<THistoryBuffer::TEntry> THistoryBuffer::Scan() const {
  // The block is kept well formed by Add and Load, so the walk needs no checks
  // beyond staying inside it.
  std::vector<TEntry> entries;
  std::size_t p = 1;
  while (p + kEntryHead <= block_.size()) {
    auto len = static_cast<std::size_t>(static_cast<std::uint8_t>(block_[p + 2]));
    if (p + kEntryHead + len > block_.size()) break;
    entries.push_back({p, kEntryHead + len, static_cast<std::uint8_t>(block_[p + 1]),
                       std::string_view(block_).substr(p + kEntryHead, len)});
    p += kEntryHead + len;
  }
  return entries;
}

void THistoryBuffer::Add(std::uint8_t id, std::string_view text) {
  if (text.empty()) return;
  text = text.substr(0, kMaxText);
  for (const TEntry& e : Scan()) {
    if (e.Id == id && e.Text == text) {
      block_.erase(e.Offset, e.Size);
      break;
    }
  }
  std::size_t size = kEntryHead + text.size();
  // Drop the oldest entries (at the end) until the new one fits.
  while (block_.size() + size > kCapacity) {
    auto entries = Scan();
    if (entries.empty()) break;
    block_.resize(entries.back().Offset);
  }
  std::string entry;
  entry.reserve(size);
  entry.push_back('\0');
  entry.push_back(static_cast<char>(id));
  entry.push_back(static_cast<char>(text.size()));
  entry.append(text);
  block_.insert(1, entry);
}

std::vector<std::string> THistoryBuffer::Entries(std::uint8_t id) const {
  std::vector<std::string> result;
  for (const TEntry& e : Scan())
    if (e.Id == id) result.emplace_back(e.Text);
  return result;
}

int THistoryBuffer::Count(std::uint8_t id) const {
  auto entries = Scan();
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [id](const TEntry& e) { return e.Id == id; }));
}

bool THistoryBuffer::Load(std::string_view bytes) {
  Clear();
  if (bytes.empty()) return true;
  if (bytes[0] != '\0') return false;
  std::size_t limit = std::min(bytes.size(), kCapacity);
  std::size_t p = 1;
  bool dropped = false;
  while (p + kEntryHead <= limit && bytes[p] == '\0') {
    auto len = static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[p + 2]));
    if (p + kEntryHead + len > limit) break;
    // Add never keeps an empty text, so a list would show one only from a
    // damaged or crafted block.
    if (len == 0) {
      dropped = true;
    } else {
      block_.append(bytes.substr(p, kEntryHead + len));
    }
    p += kEntryHead + len;
  }
  return !dropped && p == bytes.size();
}

THistoryBuffer& HistoryBuffer() {
  static THistoryBuffer buffer;
  return buffer;
}
