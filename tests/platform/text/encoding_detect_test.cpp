// Detection on the real CP866 books of the corpus, on the same texts in the
// other encodings (converted with the C library's iconv, independent of the
// reader's own tables), and on short and mixed texts.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp866.h"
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
  // Written in UTF-8 and converted to each encoding that can hold them. A
  // few dozen letters are too few to tell a code page from CP866 (they stay
  // CP866, Ctrl-E is there for them); UTF-8 is told by its letters.
  const struct {
    std::string_view Text;
    bool Long;  // enough letters to tell the code pages apart
  } texts[] = {
      {"Война и мир", false},
      {"Привет, мир!", false},
      {"ГЛАВА ПЕРВАЯ", false},
      {"The Russian word книга means a book; see also the chapter Чтение.", false},
      {"Глава 1. «Начало» — о том, как всё началось…", false},
      {"Часть первая\r\n\r\n   I\r\n\r\nВ начале июля, в чрезвычайно жаркое время, под вечер", false},
      {"В начале июля, в чрезвычайно жаркое время, под вечер, один молодой человек вышел из своей каморки, "
       "которую нанимал от жильцов в С-м переулке, на улицу и медленно, как бы в нерешимости, отправился к "
       "К-ну мосту.",
       true},
      {"Часть первая\r\n\r\n   I\r\n\r\nВ начале июля, в чрезвычайно жаркое время, под вечер, один молодой "
       "человек вышел из своей каморки, которую нанимал от жильцов в С-м переулке, на улицу и медленно, как "
       "бы в нерешимости, отправился к К-ну мосту.\r\nОн благополучно избегнул встречи с своею хозяйкой на "
       "лестнице.\r\n",
       true},
  };
  for (const auto& t : texts) {
    for (TEncoding e : kAll) {
      const std::string converted = Convert(t.Text, "UTF-8", e);
      const TEncoding expected = t.Long || e == TEncoding::Utf8 ? e : TEncoding::Cp866;
      EXPECT_EQ(enc::DetectEncoding(converted), expected) << t.Text << " in " << enc::EncodingName(e);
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
  head += Convert(
      "Только после начала: в начале июля, в чрезвычайно жаркое время, под вечер, один молодой человек",
      "UTF-8", TEncoding::Cp1251);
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

namespace {

std::string Dos(std::string_view utf8) { return Convert(utf8, "UTF-8", TEncoding::Cp866); }

// The frame styles of DOS texts: horizontal, vertical, the corners (top
// left, top right, bottom left, bottom right), the tees (top, bottom, left,
// right) and the cross.
struct TFrameStyle {
  std::string_view H, V, TL, TR, BL, BR, TT, BT, LT, RT, X;
};
constexpr TFrameStyle kFrames[] = {
    {"═", "│", "╒", "╕", "╘", "╛", "╤", "╧", "╞", "╡", "╪"},
    {"═", "║", "╔", "╗", "╚", "╝", "╦", "╩", "╠", "╣", "╬"},
    {"─", "│", "┌", "┐", "└", "┘", "┬", "┴", "├", "┤", "┼"},
    {"─", "║", "╓", "╖", "╙", "╜", "╥", "╨", "╟", "╢", "╫"},
};

// Words of the capitalised lines: names, abbreviations, headings.
constexpr std::string_view kCapitalWords[] = {
    "СУФФИКС", "ЮРГЕН",     "ВАЙГЕРТ", "ФСБ",        "ЖЖ",         "ЦРУ",     "МВД",   "ЭВМ",    "ЩИТ",
    "ГЛАВА",   "ЧАСТЬ",     "ТОМ",     "ОГЛАВЛЕНИЕ", "ПРИЛОЖЕНИЕ", "ТАБЛИЦА", "ИТОГО", "ВСЕГО",  "РИС",
    "СМ",      "ГОСТ",      "СССР",    "РСФСР",      "ЮНЕСКО",     "ВЦИОМ",   "ФИО",   "ЧП",     "ОАО",
    "ЗАО",     "ЖКХ",       "ЭКСПЕРТ", "ХРОНИКА",    "ЦИФРЫ",      "ФАКТЫ",   "ЪЕЛ",   "ЁЖ",     "ЩУКА",
    "ЯЩИК",    "ЮЛЯ",       "ЭХО",     "ФЁДОР",      "ШУХОВ",      "ЖУКОВ",   "ЧЕХОВ", "ГОГОЛЬ", "ЦВЕТАЕВА",
    "ЯКУТСК",  "ХАБАРОВСК", "ФОТО",    "ПРИМ",       "ПРИМЕЧАНИЕ",
};
constexpr std::string_view kOtherWords[] = {"IBM", "PC/XT", "MS-DOS", "1995", "N 12", "3.14", "ISO-9660",
                                            "(C)", "2027",  "7.1-84", "A4",   "XVII", "No.5", "100%"};
constexpr std::string_view kCellWords[] = {"12",  "345", "0.5", "1995", "Итого", "Имя", "Цена", "руб.",
                                           "ФИО", "N",   "-",   "x",    "Да",    "Нет", "ЭВМ",  "1 234"};

class TRandom {
 public:
  explicit TRandom(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  std::uint32_t state_;
};

std::string_view Break(TRandom& r) {
  const int k = r.Below(8);
  return k < 6 ? "\r\n" : k == 6 ? "\r" : "\n";
}

// A table of `columns` cells a row, framed in one style, in UTF-8.
std::string Frame(TRandom& r, bool words) {
  const TFrameStyle& s = r.Pick(kFrames);
  const int columns = 1 + r.Below(5);
  std::vector<int> widths;
  for (int c = 0; c < columns; ++c) widths.push_back(2 + r.Below(10));
  const std::string_view br = Break(r);
  auto rule = [&](std::string_view left, std::string_view mid, std::string_view right) {
    std::string line(left);
    for (int c = 0; c < columns; ++c) {
      for (int k = 0; k < widths[static_cast<std::size_t>(c)]; ++k) line += s.H;
      line += c + 1 < columns ? mid : right;
    }
    return line + std::string(br);
  };
  std::string text = rule(s.TL, s.TT, s.TR);
  const int rows = 1 + r.Below(5);
  for (int row = 0; row < rows; ++row) {
    std::string line(s.V);
    for (int c = 0; c < columns; ++c) {
      std::string cell;
      if (words && r.Below(3) != 0) cell = std::string(r.Pick(kCellWords));
      std::size_t chars = 0;
      for (std::size_t i = 0; i < cell.size(); ++i)
        if ((static_cast<unsigned char>(cell[i]) & 0xC0) != 0x80) ++chars;
      const auto width = static_cast<std::size_t>(widths[static_cast<std::size_t>(c)]);
      if (chars > width) cell = std::string(width, '9');
      line += cell + std::string(width - std::min(chars, width), ' ');
      line += s.V;
    }
    text += line + std::string(br);
    if (row + 1 < rows && r.Below(2) == 0) text += rule(s.LT, s.X, s.RT);
  }
  return text + rule(s.BL, s.BT, s.BR);
}

// A few lines of capitals, digits and Latin words, in UTF-8.
std::string CapitalLines(TRandom& r) {
  std::string text;
  const std::string_view br = Break(r);
  const int lines = 1 + r.Below(4);
  for (int l = 0; l < lines; ++l) {
    const int words = 1 + r.Below(4);
    for (int w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      text += r.Below(4) == 0 ? r.Pick(kOtherWords) : r.Pick(kCapitalWords);
    }
    text += br;
  }
  return text;
}

// A piece of `text` of 2 to `most` bytes (CP866, one byte a character).
std::string Piece(TRandom& r, const std::string& text, int most) {
  const int size = 2 + r.Below(most - 1);
  const std::size_t from = static_cast<std::size_t>(r.Below(static_cast<int>(text.size())));
  return text.substr(from, static_cast<std::size_t>(size));
}

}  // namespace

TEST(EncodingDetect, DosTextsOfFewLettersAndFramesStayCp866) {
  const std::string_view texts[] = {
      "СУФФИКС\r\nЮРГЕН ВАЙГЕРТ\r\n",
      "ФСБ",
      "ЖЖ",
      "СУФФИКС",
      "ФСБ\r\n",
      "ГОСТ 7.1-84 IBM PC/XT\r\nТАБЛИЦА 3\r\n",
      "ЧАСТЬ II. ЦИФРЫ И ФАКТЫ 1995\r\n",
      "╒═══╤═══╕\r\n│ 1 │ 2 │\r\n╞═══╪═══╡\r\n│ 3 │ 4 │\r\n╘═══╧═══╛\r\n",
      "╒══════════╕\r\n│  ГЛАВА   │\r\n╘══════════╛\r\n",
      "╔═══╦═══╗\r\n║ 1 ║ 2 ║\r\n╚═══╩═══╝\r\n",
      "┌──┬──┐\r\n│12│34│\r\n└──┴──┘\r\n",
      "╓───╥───╖\r\n║ a ║ b ║\r\n╙───╨───╜\r\n",
      "│ 1995 │ 12.5 │ 100 │\r\n│ 1996 │ 13.0 │ 120 │\r\n",
      "═╛",
      "╘╧",
      "░▒",
      "▓█",
      "▄▀▌▐",
      "■ ∙ √ №",
      "┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
  };
  for (std::string_view text : texts) EXPECT_EQ(enc::DetectEncoding(Dos(text)), TEncoding::Cp866) << text;

  // Variations of them: frames with and without words, capitalised lines,
  // and short pieces of both.
  TRandom r(20270102);
  int tried = 0;
  std::vector<std::string> wrong;
  auto check = [&](const std::string& cp866) {
    ++tried;
    if (enc::DetectEncoding(cp866) != TEncoding::Cp866) wrong.push_back(cp866::ToUtf8(cp866));
  };
  for (int i = 0; i < 1500; ++i) {
    const std::string frame = Dos(Frame(r, i % 2 == 0));
    check(frame);
    check(Piece(r, frame, 200));
    check(Dos(CapitalLines(r)));
    std::string lines;
    for (int k = 0; k < 6; ++k) lines += CapitalLines(r);
    check(Dos(lines));
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << tried
                             << " taken for another code page, the first:\n"
                             << (wrong.empty() ? "" : wrong.front());
}
