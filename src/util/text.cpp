/*
 * Parses numbers, pads and trims texts, splits them into words, changes case and compares bytes.
 * Inputs are views that are only read, and text results are new strings. The narrower or larger
 * operations build on the basic ones: the 16-bit parse narrows the 32-bit result, and taking a
 * word first asks for its position, where 0 means none.
 */
#include "util/text.h"

#include "platform/text/cp866.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The cast matters where char is signed: bytes from 128 up, Cyrillic letters among them, would be
// negative and get trimmed as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

bool TextToLong(std::string_view text, std::int32_t& value) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;
  // Reads i at the moment of the call, so i must still stand on the refused byte: "12x" gives 3.
  auto fail = [&value, &i] {
    value = static_cast<std::int32_t>(i + 1);
    return false;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // A sign or "$" without digits ends here, as does a blank text; "$" alone gives 2, one past its
  // end.
  if (i == text.size()) return fail();
  // Decimal values are bounded by the signed range, hexadecimal ones by 32 bits.
  const std::uint64_t limit = hex ? 0xFFFFFFFFULL : negative ? 0x80000000ULL : 0x7FFFFFFFULL;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int d = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (d < 0) return fail();
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    // Checking after each digit keeps magnitude within 32 bits before the next multiplication, so
    // the 64-bit product cannot overflow however long the text is.
    if (magnitude > limit) return fail();
  }
  auto bits = static_cast<std::uint32_t>(magnitude);
  // Unsigned negation is defined for 0x80000000 too, which a signed one could not hold;
  // "-$FFFFFFFF" gives 1.
  if (negative) bits = 0U - bits;
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool TextToInt(std::string_view text, std::int16_t& value) {
  std::int32_t wide = 0;
  bool ok = TextToLong(text, wide);
  // Runs after a failure as well, so value then carries the error position, cut to 16 bits.
  value = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(wide)));
  return ok;
}

std::string LongToText(std::int32_t value) { return std::to_string(value); }

std::string PadRightWith(std::string_view text, char fill, std::size_t width) {
  std::string out(text);
  // Limits the padding only: width 300 fills up to 255, while a text already longer is not cut.
  if (width > kMaxText) width = kMaxText;
  if (out.size() < width) out.append(width - out.size(), fill);
  return out;
}

std::string PadRight(std::string_view text, std::size_t width) { return PadRightWith(text, ' ', width); }

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  return std::string(text);
}

int WordStart(int n, std::string_view text, TCharSet delims) {
  if (n <= 0) return 0;
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && delims.Has(text[i])) ++i;
    // Delimiters at the end start no further word.
    if (i == text.size()) break;
    // For "ab  cd" with blanks as delimiters and n = 2, i is 4 here and the result 5.
    if (++count == n) return static_cast<int>(i + 1);
    while (i < text.size() && !delims.Has(text[i])) ++i;
  }
  return 0;
}

int CountWords(std::string_view text, TCharSet delims) {
  int count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && delims.Has(text[i])) ++i;
    if (i == text.size()) break;
    ++count;
    while (i < text.size() && !delims.Has(text[i])) ++i;
  }
  return count;
}

std::string GetWord(int n, std::string_view text, TCharSet delims) {
  int start = WordStart(n, text, delims);
  if (start == 0) return {};
  auto first = static_cast<std::size_t>(start - 1);
  std::size_t end = first;
  while (end < text.size() && !delims.Has(text[end])) ++end;
  return std::string(text.substr(first, end - first));
}

unsigned char UpperChar(unsigned char b) { return cp866::UpperLetter(b); }

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
  return out;
}

TCompareResult CompareTexts(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    // Compared as unsigned, so bytes from 128 up sort after ASCII.
    if (x != y) return x < y ? TCompareResult::Less : TCompareResult::Greater;
  }
  if (a.size() == b.size()) return TCompareResult::Equal;
  return a.size() < b.size() ? TCompareResult::Less : TCompareResult::Greater;
}
