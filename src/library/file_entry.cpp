/*
 * Orders the directory's book files and re-sorts them on demand. Compare holds both orders and
 * picks one by byRealNames_; SetByRealNames flips that flag, empties the list and refills it in
 * the new order.
 */
#include "library/file_entry.h"

#include <algorithm>
#include <vector>

#include "library/name_order.h"
#include "platform/text/cp866.h"
#include "util/text.h"

TFileEntry::TFileEntry(std::string_view file_name) : FileName(CutText(file_name, kFileNameMax)) {}

void TFileEntry::SetDescription(std::string_view text) { Description = CutText(text, kDescriptionMax); }

std::string_view ShownName(const TFileEntry& entry) {
  return entry.LongName.empty() ? std::string_view(entry.FileName) : std::string_view(entry.LongName);
}

std::string ReadableLongName(std::string_view longName, std::string_view realName) {
  return realName.empty() ? std::string(longName) : CutText(cp866::FromUtf8Readable(realName));
}

int TFileList::Compare(const TFileEntry& a, const TFileEntry& b) const {
  if (byRealNames_) {
    const std::string_view ra = ShownName(a);
    const std::string_view rb = ShownName(b);
    if (int c = CompareNamesAsRead(ra, rb); c != 0) return c;
    // Names that read alike, such as "Глава 01" and "глава 1", still differ in bytes.
    if (auto c = CompareTexts(ra, rb); c != TCompareResult::Equal) return static_cast<int>(c);
  }
  return static_cast<int>(CompareTexts(a.FileName, b.FileName));
}

void TFileList::SetByRealNames(bool on) {
  if (on == byRealNames_) return;
  // Set before the sort, because Compare reads it.
  byRealNames_ = on;
  std::vector<Item> items;
  items.reserve(static_cast<std::size_t>(Count()));
  while (!Empty()) items.push_back(AtRemove(Count() - 1));
  std::ranges::stable_sort(items, [this](const Item& a, const Item& b) {
    // Null items go last and equal one another, which keeps the ordering strict and never hands
    // Compare a null.
    if (!a || !b) return a != nullptr && b == nullptr;
    return Compare(*a, *b) < 0;
  });
  for (Item& item : items) AtInsert(Count(), std::move(item));
}
