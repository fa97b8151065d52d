/*
 * Holds the one active budget in shared variables, which each guard saves and restores, so nested
 * guards must end in reverse order.
 */
#include "library/load_budget.h"

#include "platform/sys/heap.h"

namespace {

// A negative bound means no budget is active.
std::int64_t budgetStart = 0;
std::int64_t budgetBytes = -1;

}  // namespace

TLoadBudget::TLoadBudget(std::int64_t bytes) : saved_start_(budgetStart), saved_bytes_(budgetBytes) {
  budgetStart = sys::HeapInUse();
  // Below 0 would mean unlimited.
  budgetBytes = bytes < 0 ? 0 : bytes;
}

TLoadBudget::~TLoadBudget() {
  budgetStart = saved_start_;
  budgetBytes = saved_bytes_;
}

bool WithinLoadBudget() { return budgetBytes < 0 || sys::HeapInUse() - budgetStart <= budgetBytes; }
