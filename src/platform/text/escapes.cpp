/*
 * Rewrites text so that control codes come out as visible escapes. The CP866 version judges single
 * bytes, while the path version steps through NextUtf8 and copies whole valid characters. Both
 * double the backslash, so an escape in the output cannot be confused with a backslash from the
 * input.
 */
#include "platform/text/escapes.h"

#include "platform/text/utf8_step.h"

namespace enc {

std::string EscapeControls(std::string_view cp866) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(cp866.size());
  for (char ch : cp866) {
    auto b = static_cast<unsigned char>(ch);
    if (b == '\\') {
      out += "\\\\";
    } else if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string EscapeDiskPath(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const TUtf8Step step = NextUtf8(p + i, bytes.size() - i);
    const bool control = step.Valid && (step.Code < 0x20 || (step.Code >= 0x7F && step.Code < 0xA0));
    if (step.Valid && step.Code == '\\') {
      out += "\\\\";
    } else if (step.Valid && step.Code == 0x1B) {
      out += "\\e";
    } else if (step.Valid && !control) {
      out.append(bytes.substr(i, step.Length));
    } else {
      // Every byte taken is written out: a lone 0xFF becomes \xff, and U+0085, valid but a
      // control, becomes \xc2\x85.
      for (std::size_t k = 0; k < step.Length; ++k) {
        out += "\\x";
        out += kHex[p[i + k] >> 4];
        out += kHex[p[i + k] & 15];
      }
    }
    i += step.Length;
  }
  return out;
}

}  // namespace enc
