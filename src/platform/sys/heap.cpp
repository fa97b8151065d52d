/*
 * Replaces the global operator new and delete to keep a running count of heap bytes, and answers
 * questions about free memory from it. The new forms go through Allocate, which counts a block
 * once it is obtained; the delete forms go through Release, which uncounts it before freeing. The
 * limit is a separate figure, measured once from the system unless SetHeapLimit changes it, and
 * free memory is that limit minus the count. Both figures are atomics, as any thread may allocate.
 */
#include "platform/sys/heap.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace sys {

namespace {

// Initialized at compile time, so it is ready for allocations made by static constructors in other
// files.
std::atomic<std::int64_t> inUse{0};
constexpr std::int64_t kUnmeasured = -1;
std::atomic<std::int64_t> limit{kUnmeasured};

// MemAvailable of /proc/meminfo in bytes, read without touching the heap
// (this runs before anything else is set up); 0 when it cannot be read.
std::int64_t MemAvailable() {
  int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[4096];
  // One byte is kept back for the terminator that strstr needs.
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return 0;
  buf[n] = '\0';
  const char* p = std::strstr(buf, "MemAvailable:");
  if (p == nullptr) return 0;
  p += std::strlen("MemAvailable:");
  while (*p == ' ') ++p;
  // The digit loop stops once the value reaches kHeapLimitMax, so neither it nor the
  // multiplication by 1024 can overflow. A figure of 16000000 kB gives 16384000000, which Measure
  // cuts to 2147483647.
  std::int64_t kb = 0;
  while (*p >= '0' && *p <= '9' && kb < kHeapLimitMax) kb = kb * 10 + (*p++ - '0');
  return kb * 1024;
}

std::int64_t Measure() {
  std::int64_t avail = MemAvailable();
  // Without /proc, assume the figure the indicator can show.
  return avail <= 0 ? kHeapLimitMax : std::min(avail, kHeapLimitMax);
}

// Fix the default limit at start-up, as "the memory available at start".
[[maybe_unused]] const bool measuredAtStart = [] {
  // Stores only over kUnmeasured, so a limit already measured or set by an earlier static
  // initializer stands.
  std::int64_t expected = kUnmeasured;
  limit.compare_exchange_strong(expected, Measure());
  return true;
}();

// Counts the usable size, which may exceed the size asked for. Uncount queries the same figure, so
// a block adds and removes equal amounts without its size being stored.
void Count(void* p) {
  if (p != nullptr)
    inUse.fetch_add(static_cast<std::int64_t>(::malloc_usable_size(p)), std::memory_order_relaxed);
}

void Uncount(void* p) {
  if (p != nullptr)
    inUse.fetch_sub(static_cast<std::int64_t>(::malloc_usable_size(p)), std::memory_order_relaxed);
}

void* Allocate(std::size_t size, std::size_t align) {
  // operator new must give a distinct non-null pointer even for 0 bytes, while malloc(0) may
  // return null.
  if (size == 0) size = 1;
  for (;;) {
    void* p = nullptr;
    // The plain forms pass 0 and land here; posix_memalign serves only alignments above what
    // malloc already guarantees.
    if (align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      p = std::malloc(size);
    } else if (::posix_memalign(&p, align, size) != 0) {
      p = nullptr;
    }
    if (p != nullptr) {
      Count(p);
      return p;
    }
    // The standard protocol for new: the handler may free memory, and the allocation is then tried
    // again. The loop ends when a block is obtained, no handler is installed, or the handler
    // throws or does not return.
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

void* AllocateOrThrow(std::size_t size, std::size_t align) {
  void* p = Allocate(size, align);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) {
  // Must come before free, since the size is read from the live block.
  Uncount(p);
  std::free(p);
}

}  // namespace

std::int64_t HeapInUse() { return std::max<std::int64_t>(0, inUse.load(std::memory_order_relaxed)); }

std::int64_t HeapLimit() {
  std::int64_t l = limit.load();
  // Covers a call from another file's static initializer that runs before measuredAtStart. The
  // limit is loaded again because another thread may have won the exchange.
  if (l == kUnmeasured) {
    std::int64_t expected = kUnmeasured;
    limit.compare_exchange_strong(expected, Measure());
    l = limit.load();
  }
  return l;
}

std::int64_t HeapFree() { return std::max<std::int64_t>(0, HeapLimit() - HeapInUse()); }

// Fragmentation is not tracked, so all free memory counts as one block.
std::int64_t HeapLargestBlock() { return HeapFree(); }

// A negative value takes the memory available now, not the figure from start-up. A limit of 0 is
// kept and makes LowMemory true.
void SetHeapLimit(std::int64_t l) { limit.store(l < 0 ? Measure() : std::min(l, kHeapLimitMax)); }

bool LowMemory() { return HeapFree() < kSafetyPool; }

}  // namespace sys

// Every form of the global allocation functions goes through the account.
// Only operator new and delete are replaced; malloc stays the system's (or
// the sanitizer's).
void* operator new(std::size_t n) { return sys::AllocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return sys::AllocateOrThrow(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) {
  return sys::AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return sys::AllocateOrThrow(n, static_cast<std::size_t>(a));
}
// The nothrow forms call Allocate directly, so failure comes back as null instead of bad_alloc.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return sys::Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return sys::Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return sys::Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return sys::Allocate(n, static_cast<std::size_t>(a));
}

// Every delete form can ignore its size and alignment: blocks from malloc and posix_memalign are
// both released by free.
void operator delete(void* p) noexcept { sys::Release(p); }
void operator delete[](void* p) noexcept { sys::Release(p); }
void operator delete(void* p, std::size_t) noexcept { sys::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { sys::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { sys::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { sys::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { sys::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { sys::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { sys::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { sys::Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { sys::Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { sys::Release(p); }
