#include "viewer/line_breaks.h"

#include <algorithm>

namespace {
// Sixteen bytes compared at once; GCC and Clang both know the notation.
typedef signed char TBytes16 __attribute__((vector_size(16)));  // NOLINT(modernize-use-using)
}  // namespace

// The counting pass spends its time here, so it compares 64 bytes per step
// instead of one.
std::int64_t CountBreaks(const char* p, std::size_t n, char byte) {
  const auto b = static_cast<signed char>(byte);
  const TBytes16 cr = {b, b, b, b, b, b, b, b, b, b, b, b, b, b, b, b};
  std::int64_t total = 0;
  std::size_t i = 0;
  while (n - i >= 64) {
    // A lane counts down by one per match; 127 steps cannot overflow it.
    std::size_t steps = std::min<std::size_t>((n - i) / 64, 127);
    TBytes16 a0 = {}, a1 = {}, a2 = {}, a3 = {};
    for (std::size_t s = 0; s < steps; ++s, i += 64) {
      TBytes16 w0, w1, w2, w3;
      std::memcpy(&w0, p + i, 16);
      std::memcpy(&w1, p + i + 16, 16);
      std::memcpy(&w2, p + i + 32, 16);
      std::memcpy(&w3, p + i + 48, 16);
      a0 += (w0 == cr);
      a1 += (w1 == cr);
      a2 += (w2 == cr);
      a3 += (w3 == cr);
    }
    for (int j = 0; j < 16; ++j) total -= a0[j] + a1[j] + a2[j] + a3[j];
  }
  for (; i < n; ++i) total += p[i] == byte ? 1 : 0;
  return total;
}
