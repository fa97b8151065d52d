// Collections: lists of owned objects that keep a capacity (Limit) and a
// growth step (Delta) for their stored form: three int16 words (count,
// capacity, step), then every item as a stored object, position 0 first; an
// empty position is stored as type number 0 alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/stream/streamable.h"

// Type number of the plain collection.
inline constexpr std::uint16_t kCollectionType = 50;

template <class T>
class TCollection : public TStreamable {
 public:
  using Item = std::unique_ptr<T>;

  TCollection(std::int16_t limit, std::int16_t delta) : Limit(limit < 0 ? 0 : limit), Delta(delta) {}
  // Stream constructor. On a damaged form the stream is in error and the
  // collection holds the items read before the damage.
  explicit TCollection(TStream& s) { Load(s); }
  // The same, with a stored count above maxCount taken as damage before any
  // item is read.
  TCollection(TStream& s, int maxCount) { Load(s, maxCount); }
  TCollection(TCollection&&) noexcept = default;
  TCollection& operator=(TCollection&&) noexcept = default;

  std::uint16_t TypeNumber() const override { return kCollectionType; }
  void Store(TStream& s) const override;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // Null for an empty position or an index out of range.
  T* At(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (items_[static_cast<std::size_t>(i)].get() == item) return i;
    return -1;
  }

  // Adds at the end (a sorted collection: at its place). False when the item
  // was not taken; it is then destroyed.
  virtual bool Insert(Item item) {
    AtInsert(Count(), std::move(item));
    return true;
  }
  // Inserts before position index (clamped to 0..Count()).
  void AtInsert(int index, Item item) {
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    Grow();
    items_.insert(items_.begin() + index, std::move(item));
  }
  // Takes the item out of the list and hands it to the caller.
  Item AtRemove(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    Item item = std::move(items_[static_cast<std::size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  void AtFree(int index) { AtRemove(index); }
  void FreeAll() { items_.clear(); }
  // Drops the empty positions.
  void Pack() { std::erase(items_, nullptr); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  std::int16_t Limit = 0;  // capacity, as stored
  std::int16_t Delta = 0;  // growth step, as stored

 protected:
  void Load(TStream& s, int maxCount = INT16_MAX);
  // The whole list at once, for a subclass that rebuilds it; the capacity
  // grows as inserting the new items one by one would grow it.
  std::vector<Item>& Items() { return items_; }
  void GrowTo(int count) {
    for (int n = static_cast<int>(items_.size()); n < count && Limit < INT16_MAX; ++n)
      if (n >= Limit)
        Limit = static_cast<std::int16_t>(std::min(n + (Delta > 0 ? Delta : 1), int{INT16_MAX}));
  }

 private:
  void Grow() {
    if (Count() < Limit) return;
    int grown = Count() + (Delta > 0 ? Delta : 1);
    Limit = static_cast<std::int16_t>(grown > INT16_MAX ? INT16_MAX : grown);
  }

  std::vector<Item> items_;
};

template <class T>
void TCollection<T>::Store(TStream& s) const {
  if constexpr (std::is_base_of_v<TStreamable, T>) {
    // The stored count is 16-bit; a list can never be read back longer.
    int count = Count() > INT16_MAX ? INT16_MAX : Count();
    s.WriteInt16(static_cast<std::int16_t>(count));
    s.WriteInt16(Limit < count ? static_cast<std::int16_t>(count) : Limit);
    s.WriteInt16(Delta);
    for (int i = 0; i < count && s.Ok(); ++i) WriteObject(s, At(i));
  } else {
    s.Error(stPutError);
  }
}

template <class T>
void TCollection<T>::Load(TStream& s, int maxCount) {
  if constexpr (std::is_base_of_v<TStreamable, T>) {
    std::int16_t count = s.ReadInt16();
    std::int16_t limit = s.ReadInt16();
    Delta = s.ReadInt16();
    if (!s.Ok()) return;
    if (count < 0 || count > maxCount) {
      s.Error(stGetError);
      return;
    }
    Limit = limit < count ? count : limit;
    // Reserve no more than the data can hold: a damaged count must not
    // allocate on its own.
    items_.reserve(static_cast<std::size_t>(count < 64 ? count : 64));
    for (int i = 0; i < count && s.Ok(); ++i) {
      Item item = ReadObjectAs<T>(s);
      if (s.Ok()) items_.push_back(std::move(item));
    }
  } else {
    s.Error(stGetError);
  }
}

// A collection kept in the order of Compare; with Duplicates false (the
// default) an item equal to one present is not added.
template <class T>
class TSortedCollection : public TCollection<T> {
 public:
  using typename TCollection<T>::Item;
  using TCollection<T>::TCollection;

  // -1 when a comes first, 0 when equal, +1 when b comes first.
  virtual int Compare(const T& a, const T& b) const = 0;

  // Bisection: true when an equal item is present, with index at the first
  // of them; otherwise index is where key would go.
  bool Search(const T& key, int& index) const {
    int lo = 0;
    int hi = this->Count();
    bool found = false;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      int c = Compare(*this->At(mid), key);
      if (c < 0) {
        lo = mid + 1;
      } else {
        if (c == 0) found = true;
        hi = mid;
      }
    }
    index = lo;
    return found;
  }

  bool Insert(Item item) override {
    if (!item) return false;
    int index = 0;
    if (Search(*item, index)) {
      if (!Duplicates) return false;
      while (index < this->Count() && Compare(*this->At(index), *item) == 0) ++index;
    }
    this->AtInsert(index, std::move(item));
    return true;
  }

  // Inserts `items` as Insert would, one after another in their order, but
  // sorts once: inserting the names of a directory of 100,000 books one by
  // one would shift the list for each. Null items are dropped.
  void InsertAll(std::vector<Item> items) {
    std::erase(items, nullptr);
    auto less = [this](const Item& a, const Item& b) { return Compare(*a, *b) < 0; };
    std::stable_sort(items.begin(), items.end(), less);
    std::vector<Item>& present = this->Items();
    std::vector<Item> merged;
    merged.reserve(present.size() + items.size());
    // On a tie the item present comes first, and an earlier new one before a later one.
    std::merge(std::make_move_iterator(present.begin()), std::make_move_iterator(present.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
               std::back_inserter(merged), less);
    if (!Duplicates) {
      auto same = [this](const Item& a, const Item& b) { return Compare(*a, *b) == 0; };
      merged.erase(std::unique(merged.begin(), merged.end(), same), merged.end());
    }
    this->GrowTo(static_cast<int>(merged.size()));
    present = std::move(merged);
  }

  bool Duplicates = false;
};
