// The messages of books that cannot be read, or not to their end (CP866,
// for the program's message boxes). None holds text from the book.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/cp866.h"

namespace formats {

inline constexpr std::string_view kNoText = "В книге нет текста"_866;
inline constexpr std::string_view kDamaged = "Книга повреждена"_866;
inline constexpr std::string_view kUnknownEncoding = "Кодировка книги не поддерживается"_866;
inline constexpr std::string_view kBadArchive = "Архив книги повреждён"_866;
inline constexpr std::string_view kNoFb2InArchive = "В архиве нет книги FB2"_866;
inline constexpr std::string_view kTooLarge =
    "Файл в архиве больше 256 МБ или сжат более чем в 200 раз: он не читается"_866;
inline constexpr std::string_view kUnsupportedMethod = "Способ сжатия файла в архиве не поддерживается"_866;
inline constexpr std::string_view kEncrypted = "Файл в архиве зашифрован"_866;
inline constexpr std::string_view kNoContainer = "В книге EPUB нет файла META-INF/container.xml"_866;
inline constexpr std::string_view kNoPackage = "В книге EPUB нет её описания (пакета)"_866;
inline constexpr std::string_view kDrm = "Книга защищена от копирования (DRM): её нельзя прочесть"_866;
inline constexpr std::string_view kMissingItem = "В книге EPUB нет файла из её порядка чтения"_866;
inline constexpr std::string_view kOutOfMemory = "Не хватает памяти"_866;

// "Книга повреждена (строка 12)": where in its file the XML broke.
inline std::string DamagedAt(std::int64_t line) {
  std::string text(kDamaged);
  text += " (";
  text += "строка"_866;
  text += " " + std::to_string(line) + ")";
  return text;
}

}  // namespace formats
