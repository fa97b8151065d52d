#include "platform/screen/keys.h"

#include <string_view>

#include "platform/text/cp866.h"

namespace {

// Scan codes of the US keyboard for ASCII 32..126 (shifted and unshifted).
constexpr std::uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// The Russian layout: these capitals lie, position by position, on the keys
// of kLatinKeys.
constexpr std::string_view kLatinKeys = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,./";

std::uint8_t LatinKeyOfCyrillic(std::uint8_t ch) {
  static const std::string_view cyrillic = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ?"_866;
  std::uint8_t upper = ch;
  if (ch >= 0xA0 && ch <= 0xAF) upper = static_cast<std::uint8_t>(ch - 0x20);
  if (ch >= 0xE0 && ch <= 0xEF) upper = static_cast<std::uint8_t>(ch - 0x50);
  if (upper < 0x80) return 0;
  auto pos = cyrillic.find(static_cast<char>(upper));
  return pos == std::string_view::npos ? 0 : static_cast<std::uint8_t>(kLatinKeys[pos]);
}

}  // namespace

std::uint8_t ScanCodeOfAscii(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return kAsciiScan[ch - 32];
  return 0;
}

std::uint16_t KeyCodeOfChar(std::uint8_t ch) {
  std::uint8_t scan = 0;
  if (ch < 128) {
    scan = ScanCodeOfAscii(ch);
  } else if (ch == 0xF0 || ch == 0xF1) {
    scan = 0x29;  // Ё and ё lie on the backquote key
  } else if (std::uint8_t latin = LatinKeyOfCyrillic(ch)) {
    scan = ScanCodeOfAscii(latin);
  }
  return static_cast<std::uint16_t>(scan << 8 | ch);
}

std::uint16_t AltCodeOfChar(std::uint8_t ch) {
  if (ch >= '1' && ch <= '9') return static_cast<std::uint16_t>(kbAlt1 + ((ch - '1') << 8));
  if (ch == '0') return kbAlt0;
  if (ch == '-') return kbAltMinus;
  if (ch == '=') return kbAltEqual;
  if (ch == 0xF0 || ch == 0xF1) return kbAltBackquote;  // Ё, ё
  if (ch >= 128) {
    ch = LatinKeyOfCyrillic(ch);
    if (ch == 0) return 0;
  }
  std::uint8_t scan = ScanCodeOfAscii(ch);
  return static_cast<std::uint16_t>(scan << 8);
}
