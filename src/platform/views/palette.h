// A palette maps a view's colour numbers (1-based) to its owner's colour
// numbers; the application's palette maps them to PC attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TPalette {
 public:
  TPalette() = default;
  explicit TPalette(std::string_view entries) : entries_(entries) {}
  TPalette(std::initializer_list<std::uint8_t> entries) : entries_(entries.begin(), entries.end()) {}

  int Size() const { return static_cast<int>(entries_.size()); }
  // Entry n (1-based); 0 when out of range.
  std::uint8_t operator[](int n) const {
    return n >= 1 && n <= Size() ? static_cast<std::uint8_t>(entries_[static_cast<std::size_t>(n - 1)]) : 0;
  }
  void Set(int n, std::uint8_t value) {
    if (n >= 1 && n <= Size()) entries_[static_cast<std::size_t>(n - 1)] = static_cast<char>(value);
  }
  const std::string& Bytes() const { return entries_; }
  std::string& Bytes() { return entries_; }

 private:
  std::string entries_;
};
