#include "library/name_order.h"

#include <cstddef>
#include <cstdint>

#include "platform/sys/names.h"

namespace {

constexpr std::uint8_t kCapitalYo = 0xF0;  // Ё
constexpr std::uint8_t kCapitalYe = 0x85;  // Е

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// CP866 puts Ё after Я; a reader looks for it right after Е.
int Weight(char c) {
  const auto folded = static_cast<std::uint8_t>(sys::FoldChar(c));
  return folded == kCapitalYo ? kCapitalYe * 2 + 1 : folded * 2;
}

// The end of the run of digits that starts at `from`.
std::size_t DigitsEnd(std::string_view s, std::size_t from) {
  while (from < s.size() && IsDigit(s[from])) ++from;
  return from;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Two runs of digits as numbers: leading zeros dropped, a longer number is
// the greater, then digit by digit. No figure is too long for that.
int CompareNumbers(std::string_view a, std::string_view b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CompareNamesAsRead(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::size_t ei = DigitsEnd(a, i);
      const std::size_t ej = DigitsEnd(b, j);
      if (int c = CompareNumbers(a.substr(i, ei - i), b.substr(j, ej - j)); c != 0) return c;
      i = ei;
      j = ej;
      continue;
    }
    const int wa = Weight(a[i]);
    const int wb = Weight(b[j]);
    if (wa != wb) return wa < wb ? -1 : 1;
    ++i;
    ++j;
  }
  const bool aLeft = i < a.size();
  const bool bLeft = j < b.size();
  if (aLeft == bLeft) return 0;
  return aLeft ? 1 : -1;
}
