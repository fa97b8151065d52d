// A link that owns nothing and reads as none once its target is gone.
// Records and directory entries point at each other, and either list may be
// freed first (a new scan, a cleared list, two records of one name); a raw
// pointer would then dangle. The target keeps a small shared anchor that it
// clears when it dies, and every link holds that anchor.
//
//   TWeakLink<TFileEntry> Entry;   // in TBookRecord
//   record.Entry = entry;          // entry->Anchor() is taken
//   if (record.Entry != nullptr) record.Entry->Description ...
#pragma once

#include <cstddef>
#include <memory>

// What a link target carries: a member of type TLinkAnchor<T>, made with
// `this`, and `const TLinkAnchor<T>& Anchor() const`.
template <class T>
class TLinkAnchor {
 public:
  explicit TLinkAnchor(T* self) : self_(std::make_shared<T*>(self)) {}
  ~TLinkAnchor() { *self_ = nullptr; }
  TLinkAnchor(const TLinkAnchor&) = delete;
  TLinkAnchor& operator=(const TLinkAnchor&) = delete;

 private:
  template <class U>
  friend class TWeakLink;
  std::shared_ptr<T*> self_;
};

template <class T>
class TWeakLink {
 public:
  TWeakLink() = default;
  TWeakLink(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads as a pointer
  TWeakLink& operator=(T* target) {
    if (target == nullptr) {
      self_.reset();
    } else {
      self_ = target->Anchor().self_;
    }
    return *this;
  }
  TWeakLink& operator=(std::nullptr_t) {
    self_.reset();
    return *this;
  }

  T* get() const { return self_ ? *self_ : nullptr; }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)
  T* operator->() const { return get(); }

 private:
  std::shared_ptr<T*> self_;
};
