// A bound on the memory a load from a stream may take. A record costs far
// more in memory than on the disk (a bookmark of one letter is 8 bytes in
// the file and some 70 in memory), so a crafted file within the size limit
// could still fill the memory. While a budget lives, every record read
// charges what the heap has grown by since the budget began; past the
// bound the record puts its stream in error, and the load fails as at any
// damage.
//
//   TLoadBudget budget(4 * fileSize + kLoadBudgetBase);
//   ... read the stored list ...
#pragma once

#include <cstdint>

// What any load may take whatever the file's size: small files never reach
// the bound.
inline constexpr std::int64_t kLoadBudgetBase = 16LL * 1024 * 1024;

class TLoadBudget {
 public:
  explicit TLoadBudget(std::int64_t bytes);
  ~TLoadBudget();
  TLoadBudget(const TLoadBudget&) = delete;
  TLoadBudget& operator=(const TLoadBudget&) = delete;

 private:
  std::int64_t saved_start_;
  std::int64_t saved_bytes_;
};

// True while the load stays within the budget (always without one).
bool WithinLoadBudget();
