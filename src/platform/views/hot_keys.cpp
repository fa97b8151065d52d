/*
 * Two keys count as the same when AltCodeOfChar gives one nonzero code for both, which is how
 * letter case and layout drop out of the comparison.
 */
#include "platform/views/hot_keys.h"

#include "platform/screen/keys.h"

namespace {
bool IsAsciiLetterOrSign(std::uint8_t c) { return c > 32 && c < 127; }
}  // namespace

std::uint8_t HotLetter(std::string_view text) {
  auto p = text.find('~');
  // A tilde at the very end has no letter after it, so it gives 0 too.
  if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
  return static_cast<std::uint8_t>(text[p + 1]);
}

bool IsAltHotKey(std::uint16_t keyCode, std::uint8_t hot) {
  if (hot == 0 || (keyCode & 0xFF) != 0) return false;
  std::uint16_t alt = AltCodeOfChar(hot);
  return alt != 0 && alt == keyCode;
}

bool IsMenuHotKey(std::uint16_t keyCode, std::uint8_t hot) {
  auto c = static_cast<std::uint8_t>(keyCode & 0xFF);
  if (hot == 0 || c < 32) return false;
  std::uint16_t a = AltCodeOfChar(c);
  return a != 0 && a == AltCodeOfChar(hot);
}

bool IsPlainHotKey(std::uint16_t keyCode, std::uint8_t hot) {
  auto c = static_cast<std::uint8_t>(keyCode & 0xFF);
  // Bytes from 127 up stop here, so a typed Cyrillic letter that IsMenuHotKey could match is
  // refused.
  if (hot == 0 || !IsAsciiLetterOrSign(c)) return false;
  std::uint16_t a = AltCodeOfChar(c);
  return a != 0 && a == AltCodeOfChar(hot);
}
