// Detection on the real CP866 books of the corpus, on the same texts in the
// other encodings (converted with the C library's iconv, independent of the
// reader's own tables), and on short and mixed texts.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/encoding.h"

using enc::TEncoding;

namespace {

constexpr TEncoding kAll[] = {TEncoding::Cp866, TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8};

// `text` from one encoding to another; characters the target lacks become '?'.
std::string Convert(std::string_view text, const char* from, TEncoding to) {
  const std::string name(enc::EncodingName(to));
  iconv_t cd = iconv_open(name.c_str(), from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};  // NOLINT(performance-no-int-to-ptr): iconv's failure
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
      // Skip one unconvertible character (one UTF-8 sequence, or one byte).
      std::size_t skip = 1;
      if (std::string_view(from) == "UTF-8")
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
      *o++ = '?';
      --outLeft;
      in += skip;
      inLeft -= skip;
    }
  }
  iconv_close(cd);
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::filesystem::path CorpusDir() {
  return std::filesystem::path(KP_SOURCE_DIR) / ".." / "shared" / "corpus";
}

std::vector<std::pair<std::string, std::string>> CorpusBooks() {
  std::vector<std::pair<std::string, std::string>> books;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(CorpusDir(), ec)) {
    const std::string name = f.path().filename().string();
    if (name == "README.md") continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    books.emplace_back(name, data.str());
  }
  return books;
}

bool HasHighBytes(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 128) return true;
  return false;
}

// Pieces of `text` of `size` bytes every `step` bytes, starting on a
// character boundary in UTF-8.
std::vector<std::string> Pieces(const std::string& text, std::size_t size, std::size_t step) {
  std::vector<std::string> pieces;
  for (std::size_t off = 0; off < text.size(); off += step) {
    std::string piece = text.substr(off, size);
    while (!piece.empty() && (static_cast<unsigned char>(piece[0]) & 0xC0) == 0x80) piece.erase(0, 1);
    if (HasHighBytes(piece)) pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace

TEST(EncodingDetect, EveryCorpusBookIsCp866AndStaysItselfConverted) {
  const auto books = CorpusBooks();
  if (books.empty()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  for (const auto& [name, text] : books) {
    for (TEncoding e : kAll) {
      const std::string converted = e == TEncoding::Cp866 ? text : Convert(text, "CP866", e);
      ASSERT_FALSE(converted.empty()) << name;
      EXPECT_EQ(enc::DetectEncoding(converted), e) << name << " in " << enc::EncodingName(e);
    }
  }
}

TEST(EncodingDetect, NoPieceOfACorpusBookIsTakenForAnotherCodePage) {
  const auto books = CorpusBooks();
  if (books.empty()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  // A CP866 text, however short, is never another code page; the others
  // are found from a screenful of text.
  for (const auto& [name, text] : books) {
    for (std::size_t size : {24, 40, 100, 300, 2000}) {
      for (const std::string& piece : Pieces(text, size, size * 5 + 7))
        ASSERT_EQ(enc::DetectEncoding(piece), TEncoding::Cp866)
            << name << " at size " << size << ": " << piece;
    }
    for (TEncoding e : {TEncoding::Cp1251, TEncoding::Koi8R, TEncoding::Utf8}) {
      for (const std::string& piece : Pieces(Convert(text, "CP866", e), 2000, 9973))
        ASSERT_EQ(enc::DetectEncoding(piece), e) << name << " in " << enc::EncodingName(e);
    }
  }
}

TEST(EncodingDetect, ShortAndMixedTexts) {
  // Written in UTF-8 and converted to each encoding that can hold them.
  const std::string_view texts[] = {
      "Война и мир",
      "Привет, мир!",
      "ГЛАВА ПЕРВАЯ",
      "The Russian word книга means a book; see also the chapter Чтение.",
      "Глава 1. «Начало» — о том, как всё началось…",
      "Часть первая\r\n\r\n   I\r\n\r\nВ начале июля, в чрезвычайно жаркое время, под вечер",
  };
  for (std::string_view text : texts) {
    for (TEncoding e : kAll) {
      const std::string converted = Convert(text, "UTF-8", e);
      EXPECT_EQ(enc::DetectEncoding(converted), e) << text << " in " << enc::EncodingName(e);
    }
  }
  // Box drawing, in the code pages that have it: a frame round a word, a table rule.
  for (std::string_view text : {"╔══════╗\n║ Меню ║\n╚══════╝\n", "┌───┬───┐\n│ 1 │ 2 │\n├───┼───┤\n",
                                "░░▒▒▓▓██ Заставка ██▓▓▒▒░░", "ЗАГОЛОВОК\n═════════\n"}) {
    EXPECT_EQ(enc::DetectEncoding(Convert(text, "UTF-8", TEncoding::Cp866)), TEncoding::Cp866) << text;
    EXPECT_EQ(enc::DetectEncoding(Convert(text, "UTF-8", TEncoding::Utf8)), TEncoding::Utf8) << text;
  }
}

TEST(EncodingDetect, Utf8NeedsMultiByteCharactersAndValidity) {
  const struct {
    std::string_view Head;
    TEncoding Expected;
  } cases[] = {
      {"", TEncoding::Cp866},
      {"plain ASCII text\r\n", TEncoding::Cp866},
      {"\xEF\xBB\xBFplain ASCII after a byte-order mark", TEncoding::Utf8},
      {"\xEF\xBB\xBF", TEncoding::Utf8},
      // "Ёжик" in CP866 happens to be valid UTF-8, of a far-away script.
      {"\xF0\xA6\xA8\xAA", TEncoding::Cp866},
      // A UTF-8 book cut inside a character by the 64 KB limit.
      {"Слово\xD0", TEncoding::Utf8},
      // One stray code-page byte in a long UTF-8 text is forgiven.
      {"Это длинный текст в UTF-8, в котором попался один байт \xE9 из другой кодовой страницы, и он всё "
       "равно UTF-8.",
       TEncoding::Utf8},
  };
  for (const auto& c : cases) EXPECT_EQ(enc::DetectEncoding(c.Head), c.Expected) << c.Head;
}

TEST(EncodingDetect, OnlyTheFirst64KbCount) {
  std::string head(64 * 1024, 'a');
  head += Convert("Только после начала: война и мир, привет", "UTF-8", TEncoding::Cp1251);
  EXPECT_EQ(enc::DetectEncoding(head), TEncoding::Cp866);
  EXPECT_EQ(enc::DetectEncoding(head.substr(1000)), TEncoding::Cp1251);
}

TEST(EncodingDetect, AClearChoiceFromTheStartStands) {
  const auto books = CorpusBooks();
  if (books.empty()) GTEST_SKIP() << "no corpus at " << CorpusDir();
  // A book that is CP866 for its first 16 KB and CP1251 after them is shown
  // as CP866, although the CP1251 part is larger.
  const std::string& text = std::max_element(books.begin(), books.end(), [](const auto& a, const auto& b) {
                              return a.second.size() < b.second.size();
                            })->second;
  ASSERT_GE(text.size(), 64U * 1024);
  std::string head = text.substr(0, 16 * 1024);
  head += Convert(text.substr(16 * 1024, 48 * 1024), "CP866", TEncoding::Cp1251);
  EXPECT_EQ(enc::DetectEncoding(head), TEncoding::Cp866);
}
