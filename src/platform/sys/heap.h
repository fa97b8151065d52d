// The account of the program's heap. Every operator new and delete is
// counted (bytes in use as the allocator gives them); free memory and the
// largest free block are the limit minus the use, never negative. The
// account never refuses an allocation: it is a figure for the indicator
// and for the safety pool, not an allocator of its own.
#pragma once

#include <cstdint>

namespace sys {

// Below this much free memory, making a view reports lack of memory.
inline constexpr std::int64_t kSafetyPool = 64 * 1024;
// The figures fit the signed 32-bit number of the free-memory indicator.
inline constexpr std::int64_t kHeapLimitMax = 2147483647;

std::int64_t HeapInUse();
// By default the memory available when the program started, at most
// kHeapLimitMax.
std::int64_t HeapLimit();
std::int64_t HeapFree();
std::int64_t HeapLargestBlock();
// For tests: a limit of their own (cut to 0 .. kHeapLimitMax); a negative
// value measures the default again.
void SetHeapLimit(std::int64_t limit);
// True when free memory has sunk below the safety pool.
bool LowMemory();

}  // namespace sys
