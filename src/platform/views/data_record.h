// A dialog's data record: the fields that the controls exchange, in the
// insertion order of the controls that carry data. Each control takes the
// next field of its kind; a mismatch is a programming error and asserts.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using TDataField = std::variant<std::string*, std::uint16_t*, std::int32_t*>;

class TDataRecord {
 public:
  TDataRecord() = default;
  TDataRecord(std::initializer_list<TDataField> fields) : fields_(fields) {}

  void Add(TDataField f) { fields_.push_back(f); }
  void Rewind() { next_ = 0; }
  bool AtEnd() const { return next_ >= fields_.size(); }

  template <typename T>
  T* Next() {
    assert(next_ < fields_.size());
    if (next_ >= fields_.size()) return nullptr;
    T** p = std::get_if<T*>(&fields_[next_++]);
    assert(p != nullptr);
    return p != nullptr ? *p : nullptr;
  }

 private:
  std::vector<TDataField> fields_;
  std::size_t next_ = 0;
};
