// Finding a book's encoding from its first bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/text/code_pages.h"
#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "platform/text/letter_pairs.h"
#include "platform/text/utf8_step.h"

namespace enc {

namespace {

constexpr std::size_t kHeadLimit = 64 * 1024;

enum class TKind : std::uint8_t { Letter, Blank, Punctuation, Line, Box, Block, Graphic, Other };

// The arms of a box-drawing character that meet its neighbours in a row:
// 0 none, 1 single, 2 double. Side by side, the right arm of one and the
// left arm of the next are the same in every frame.
struct TArms {
  std::uint8_t Left = 0;
  std::uint8_t Right = 0;
  bool Any = false;
};

// The box-drawing characters of the code pages with their arms, as the
// digits up, down, left, right: 0 none, 1 single, 2 double.
struct TBoxArms {
  char32_t Code;
  std::uint16_t Arms;
};
constexpr TBoxArms kBoxArms[] = {
    {0x2500, 0x0011}, {0x2502, 0x1100}, {0x250C, 0x0101}, {0x2510, 0x0110}, {0x2514, 0x1001},
    {0x2518, 0x1010}, {0x251C, 0x1101}, {0x2524, 0x1110}, {0x252C, 0x0111}, {0x2534, 0x1011},
    {0x253C, 0x1111}, {0x2550, 0x0022}, {0x2551, 0x2200}, {0x2552, 0x0102}, {0x2553, 0x0201},
    {0x2554, 0x0202}, {0x2555, 0x0120}, {0x2556, 0x0210}, {0x2557, 0x0220}, {0x2558, 0x1002},
    {0x2559, 0x2001}, {0x255A, 0x2002}, {0x255B, 0x1020}, {0x255C, 0x2010}, {0x255D, 0x2020},
    {0x255E, 0x1102}, {0x255F, 0x2201}, {0x2560, 0x2202}, {0x2561, 0x1120}, {0x2562, 0x2210},
    {0x2563, 0x2220}, {0x2564, 0x0122}, {0x2565, 0x0211}, {0x2566, 0x0222}, {0x2567, 0x1022},
    {0x2568, 0x2011}, {0x2569, 0x2022}, {0x256A, 0x1122}, {0x256B, 0x2211}, {0x256C, 0x2222},
};

TArms ArmsOf(char32_t c) {
  for (const TBoxArms& box : kBoxArms)
    if (box.Code == c)
      return {static_cast<std::uint8_t>((box.Arms >> 4) & 0xF), static_cast<std::uint8_t>(box.Arms & 0xF),
              true};
  return {};
}

struct TByteClass {
  TKind Kind = TKind::Other;
  std::uint8_t Letter = 0;  // 0..32 for а..я, ё
  bool Upper = false;
};

// The typography of Russian texts: quotes, dashes, the ellipsis, №, dots.
constexpr std::array<char32_t, 15> kPunctuation = {0x00AB, 0x00BB, 0x2013, 0x2014, 0x2026,
                                                   0x201C, 0x201D, 0x201E, 0x2018, 0x2019,
                                                   0x2116, 0x00B0, 0x00B7, 0x2219, 0x2022};

TByteClass ClassOf(char32_t c) {
  TByteClass k;
  if (c >= 0x430 && c <= 0x44F) {
    k.Kind = TKind::Letter;
    k.Letter = static_cast<std::uint8_t>(c - 0x430);
  } else if (c >= 0x410 && c <= 0x42F) {
    k.Kind = TKind::Letter;
    k.Letter = static_cast<std::uint8_t>(c - 0x410);
    k.Upper = true;
  } else if (c == 0x451 || c == 0x401) {
    k.Kind = TKind::Letter;
    k.Letter = 32;
    k.Upper = c == 0x401;
  } else if (c == 0x2500 || c == 0x2502 || c == 0x2550 || c == 0x2551) {
    k.Kind = TKind::Line;
  } else if (c > 0x2500 && c <= 0x257F) {
    k.Kind = TKind::Box;
  } else if (c >= 0x2580 && c <= 0x259F) {
    k.Kind = TKind::Block;
  } else if (c >= 0x25A0 && c <= 0x25FF) {
    k.Kind = TKind::Graphic;
  } else if (c == 0x00A0) {
    k.Kind = TKind::Blank;
  } else if (std::find(kPunctuation.begin(), kPunctuation.end(), c) != kPunctuation.end()) {
    k.Kind = TKind::Punctuation;
  }
  return k;
}

constexpr int kWordEnd = kLetterPairSymbols - 1;

// The code pages weighed, in the order of the scores.
constexpr std::size_t kPages = 3;
constexpr std::size_t kDos = 0;
constexpr std::size_t kWindows = 1;
constexpr std::size_t kKoi8 = 2;

// ASCII letters and punctuation glue box drawing beside them to a word.
bool WordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view(",.!?;:-").find(static_cast<char>(c)) != std::string_view::npos;
}

// How likely each high byte of one code page is in Russian text: letters by
// the letter before them, anything else by its kind.
struct TModel {
  std::array<float, 128> Cost{};
  // The symbol of the letter pairs: the letter, or the end of a word for a
  // byte that is no letter.
  std::array<std::uint8_t, 128> Symbol{};
  std::array<std::uint8_t, 128> IsLetter{};
  std::array<std::uint8_t, 128> Upper{};
  std::array<std::uint8_t, 128> Lower{};
  std::array<std::uint8_t, 128> Drawing{};
  // Per byte of the head (ASCII too): whether it glues a word to box
  // drawing beside it, and the arms of box drawing plus 1 (0 for others).
  std::array<std::uint8_t, 256> Glues{};
  std::array<std::uint8_t, 256> RightArm{};
  std::array<std::uint8_t, 256> LeftArm{};

  TModel(const std::array<char32_t, 128>& high, bool dos) {
    auto log = [](double p) { return static_cast<float>(std::log(p)); };
    for (std::size_t i = 0; i < 128; ++i) Glues[i] = WordByte(static_cast<unsigned char>(i)) ? 1 : 0;
    for (std::size_t i = 0; i < 128; ++i) {
      const TByteClass k = ClassOf(high[i]);
      const bool letter = k.Kind == TKind::Letter;
      Symbol[i] = letter ? k.Letter : static_cast<std::uint8_t>(kWordEnd);
      IsLetter[i] = letter ? 1 : 0;
      Upper[i] = letter && k.Upper ? 1 : 0;
      Lower[i] = letter && !k.Upper ? 1 : 0;
      Drawing[i] = k.Kind == TKind::Line || k.Kind == TKind::Box || k.Kind == TKind::Block ? 1 : 0;
      Glues[128 + i] = letter ? 1 : 0;
      const TArms arms = ArmsOf(high[i]);
      if (arms.Any) {
        RightArm[128 + i] = static_cast<std::uint8_t>(arms.Right + 1);
        LeftArm[128 + i] = static_cast<std::uint8_t>(arms.Left + 1);
      }
      switch (k.Kind) {
        case TKind::Letter:
          Cost[i] = log(k.Upper ? 0.25 : 0.75);
          break;
        // DOS texts indent with no-break spaces; others seldom have them.
        case TKind::Blank:
          Cost[i] = log(dos ? 0.05 : 0.005);
          break;
        case TKind::Punctuation:
          Cost[i] = log(0.01 / 8);
          break;
        // DOS texts draw tables and frames in every style the code page has
        // (single, double and mixed lines, shades and blocks): box drawing
        // is as usual there as a capital letter. Elsewhere it is rare.
        case TKind::Line:
          Cost[i] = log(dos ? 0.15 : 0.003);
          break;
        case TKind::Box:
          Cost[i] = log(dos ? 0.08 : 0.002);
          break;
        case TKind::Block:
          Cost[i] = log(dos ? 0.05 : 0.002);
          break;
        case TKind::Graphic:
          Cost[i] = log(0.01);
          break;
        case TKind::Other:
          Cost[i] = high[i] == 0 ? log(1e-6) : log(0.001 / 50);
          break;
      }
    }
  }
};

struct TModels {
  std::array<TModel, kPages> Page{TModel{cp866::kHigh, true}, TModel{kCp1251High, false},
                                  TModel{kKoi8RHigh, false}};
};

const TModels& Models() {
  static const TModels models;
  return models;
}

// The letter pairs as natural logarithms.
struct TPairs {
  std::array<std::array<float, kLetterPairSymbols>, kLetterPairSymbols> Log{};
  TPairs() {
    for (int a = 0; a < kLetterPairSymbols; ++a)
      for (int b = 0; b < kLetterPairSymbols; ++b) Log[a][b] = static_cast<float>(kLetterPairs[a][b] / 8.0);
    // A word end after a word end is no event.
    Log[kWordEnd][kWordEnd] = 0;
  }
};

const TPairs& Pairs() {
  static const TPairs pairs;
  return pairs;
}

// A capital right after a lower-case letter is rare in any text.
constexpr float kCaseFlipCost = -2.3F;
// So is box drawing glued to a word or its punctuation,
constexpr float kGluedDrawingCost = -2.3F;
// and two box-drawing characters side by side whose arms do not meet.
constexpr float kBrokenFrameCost = -8.0F;

// The end of the run of ASCII bytes from i, eight at a time where it can.
std::size_t SkipAscii(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i + 8 <= n) {
    std::uint64_t word = 0;
    std::memcpy(&word, p + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Log-likelihood of the high bytes of a head read in each code page, fed in
// pieces.
struct TScore {
  float Score = 0;
  std::size_t Letters = 0;
  int Prev = kWordEnd;
  bool PrevLower = false;
};

struct TScores {
  std::array<TScore, kPages> Page{};
  std::size_t Counted = 0;  // high bytes weighed (a run of one byte counts once)
};

// Adds head[from, to) to `s`: each byte is looked at once, for every code
// page; the bytes around the piece are looked at too.
void Feed(std::string_view head, std::size_t from, std::size_t to, TScores& s) {
  const auto& pairs = Pairs().Log;
  const auto& models = Models().Page;
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t n = head.size();
  // The scores stay in locals for the loop, so that they can live in
  // registers: the three code pages are weighed side by side.
  std::array<TScore, kPages> page = s.Page;
  std::size_t counted = s.Counted;
  // The end of a word, after a letter (the pair of two word ends is 0).
  auto endWord = [&pairs](TScore& t) {
    t.Score += pairs[t.Prev][kWordEnd];
    t.Prev = kWordEnd;
    t.PrevLower = false;
  };
  std::size_t i = from;
  while (i < to) {
    const unsigned b = p[i];
    if (b < 128) {
      endWord(page[0]);
      endWord(page[1]);
      endWord(page[2]);
      i = SkipAscii(p, i + 1, to);
      continue;
    }
    // Rules and frames repeat one character: count a run once.
    if (i >= 2 && p[i - 1] == b && p[i - 2] == b) {
      ++i;
      continue;
    }
    const std::size_t h = b - 128;
    const unsigned before = i > 0 ? p[i - 1] : ' ';
    const unsigned after = i + 1 < n ? p[i + 1] : ' ';
    ++counted;
    // Without a branch on what the byte is in each code page: a letter
    // goes on its word, anything else ends it; box drawing pays for a word
    // glued to it and for arms that do not meet the drawing before it.
    auto weigh = [&](const TModel& m, TScore& t) {
      const int symbol = m.Symbol[h];
      float cost = pairs[t.Prev][symbol] + m.Cost[h];
      cost += (m.Upper[h] & static_cast<std::uint8_t>(t.PrevLower)) != 0 ? kCaseFlipCost : 0.0F;
      const unsigned broken = static_cast<unsigned>(before != b) & (m.RightArm[before] != 0 ? 1U : 0U) &
                              (m.LeftArm[b] != 0 ? 1U : 0U) & (m.RightArm[before] != m.LeftArm[b] ? 1U : 0U);
      const float drawing = static_cast<float>(m.Glues[before] + m.Glues[after]) * kGluedDrawingCost +
                            static_cast<float>(broken) * kBrokenFrameCost;
      cost += m.Drawing[h] != 0 ? drawing : 0.0F;
      t.Score += cost;
      t.Letters += m.IsLetter[h];
      t.Prev = symbol;
      t.PrevLower = m.Lower[h] != 0;
    };
    weigh(models[0], page[0]);
    weigh(models[1], page[1]);
    weigh(models[2], page[2]);
    ++i;
  }
  s.Page = page;
  s.Counted = counted;
}

// The choice among the code pages after what was fed so far, and how far
// it is from being another one.
struct TChoice {
  TEncoding Encoding = TEncoding::Cp866;
  double Lead = 0;
};

// Fewer letters than this in the other code page are a line or two: no
// text that short is taken for anything but the reader's own code page,
// and a DOS book needs a few more.
constexpr std::size_t kFewLetters = 40;
constexpr std::size_t kFewLettersDos = 60;

TChoice Choose(const TScores& s, bool dosBreaks) {
  const TScore& dos = s.Page[kDos];
  const TScore& cp1251 = s.Page[kWindows];
  const TScore& koi8 = s.Page[kKoi8];
  const bool windows = cp1251.Score >= koi8.Score;
  const TScore& other = windows ? cp1251 : koi8;
  // CP866 is the reader's own code page: another one must be clearly better,
  // on every byte weighed and on the whole. A word or two in another code
  // page may thus stay CP866; Ctrl-E is there for them. A book with CR
  // breaks is a DOS book unless the evidence is overwhelming: many letters
  // and a lead that no short text can give.
  const auto counted = static_cast<double>(s.Counted);
  const double margin = dosBreaks ? 1.0 * counted + 60.0 : 0.5 * counted + 8.0;
  const double overCp866 = other.Score - dos.Score - margin;
  if (overCp866 <= 0 || other.Letters < (dosBreaks ? kFewLettersDos : kFewLetters))
    return {TEncoding::Cp866, -overCp866};
  return {windows ? TEncoding::Cp1251 : TEncoding::Koi8R,
          std::min(overCp866, std::abs(static_cast<double>(cp1251.Score - koi8.Score)))};
}

// Valid UTF-8 with multi-byte characters that look like text. A stray
// broken byte or two (a character pasted from a code page) is forgiven.
bool LooksUtf8(std::string_view head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  std::size_t plausible = 0;
  std::size_t strange = 0;
  std::size_t broken = 0;
  std::size_t telling = 0;
  for (std::size_t i = 0; i < head.size();) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const TUtf8Step step = NextUtf8(p + i, head.size() - i);
    i += step.Length;
    if (step.Cut) break;  // cut by the 64 KB limit
    if (!step.Valid) {
      // Far more broken sequences than a stray byte or two: a code page.
      if (++broken > 16 && broken * 50 > plausible + strange) return false;
      continue;
    }
    // Latin, Cyrillic, and the punctuation, signs and box drawing of texts.
    const char32_t c = step.Code;
    const bool usual = c < 0x0530 || (c >= 0x2000 && c < 0x2070) || (c >= 0x2100 && c < 0x2300) ||
                       (c >= 0x2500 && c < 0x2700) || c == 0xFEFF;
    (usual ? plausible : strange) += 1;
    // What a short UTF-8 text is made of: Russian and Western letters, or
    // characters of three bytes (dashes, quotes), which CP866 texts cannot
    // spell. A frame corner such as ─┐ is a Latin letter of two bytes.
    const bool letter = (c >= 0x0400 && c < 0x0460) || (c >= 0x00C0 && c <= 0x00FF && c != 0xD7 && c != 0xF7);
    if (letter || (usual && step.Length >= 3)) ++telling;
  }
  const std::size_t valid = plausible + strange;
  if (valid == 0 || broken * 50 > valid) return false;
  if (valid >= 16) return true;
  // A short CP866 text can be valid UTF-8 by chance, but then it spells
  // characters from far-away scripts or odd letters.
  return strange == 0 && telling >= 2;
}

// A UTF-16 byte-order mark followed by text: the characters of Latin,
// Cyrillic, punctuation and signs. A DOS text may start with the same two
// bytes (a no-break space and ■), but its bytes paired make far-away
// characters.
bool LooksUtf16(std::string_view head) {
  if (!HasUtf16Mark(head)) return false;
  const bool big = head[0] == '\xFE';
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  std::size_t usual = 0;
  std::size_t units = 0;
  for (std::size_t i = 2; i + 1 < head.size() && units < 256; i += 2, ++units) {
    const char32_t c =
        big ? static_cast<char32_t>((p[i] << 8) | p[i + 1]) : static_cast<char32_t>(p[i] | (p[i + 1] << 8));
    if (c < 0x0530 || (c >= 0x2000 && c < 0x2700) || (c >= 0xD800 && c < 0xE000) || c == 0xFEFF) ++usual;
  }
  return usual * 10 >= units * 9;
}

}  // namespace

TEncoding DetectEncoding(std::string_view head) {
  head = head.substr(0, kHeadLimit);
  if (LooksUtf16(head)) return TEncoding::Utf16;
  if (head.starts_with("\xEF\xBB\xBF")) return TEncoding::Utf8;
  if (LooksUtf8(head)) return TEncoding::Utf8;
  // The head is weighed in pieces, and a choice that leads by far stands:
  // the rest could only make a mixed file look otherwise. A directory scan
  // describing thousands of books would wait for the whole head of each.
  // The pieces grow from a few lines to 8 KB: an ordinary text is told by
  // its first few hundred bytes.
  constexpr std::size_t kFirstPiece = 128;
  constexpr std::size_t kLastPiece = 8 * 1024;
  constexpr double kClearLead = 500;
  // CR breaks anywhere in the head make it a DOS book.
  const bool dosBreaks = head.find('\r') != std::string_view::npos;
  TScores scores;
  TChoice choice;
  std::size_t piece = kFirstPiece;
  for (std::size_t from = 0; from < head.size(); from += piece, piece = std::min(2 * piece, kLastPiece)) {
    const std::size_t to = std::min(head.size(), from + piece);
    Feed(head, from, to, scores);
    choice = Choose(scores, dosBreaks);
    if (choice.Lead > kClearLead) break;
  }
  return scores.Counted == 0 ? TEncoding::Cp866 : choice.Encoding;
}

}  // namespace enc
