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

enum class TKind : std::uint8_t { Letter, Blank, Punctuation, Line, Graphic, Other };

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
  } else if (c >= 0x2550 && c <= 0x256B && c != 0x2554 && c != 0x2557 && c != 0x255A && c != 0x255D &&
             c != 0x2560 && c != 0x2563 && c != 0x2566 && c != 0x2569 && c != 0x2550 && c != 0x2551) {
    // Frames mixing single and double lines are rare even in DOS texts.
    k.Kind = TKind::Other;
  } else if (c == 0x2500 || c == 0x2502 || c == 0x2550 || c == 0x2551) {
    k.Kind = TKind::Line;
  } else if (c >= 0x2500 && c <= 0x25FF) {
    k.Kind = TKind::Graphic;
  } else if (c == 0x00A0) {
    k.Kind = TKind::Blank;
  } else if (std::find(kPunctuation.begin(), kPunctuation.end(), c) != kPunctuation.end()) {
    k.Kind = TKind::Punctuation;
  }
  return k;
}

constexpr int kWordEnd = kLetterPairSymbols - 1;
constexpr std::uint8_t kNoLetter = 255;

// How likely each high byte of one code page is in Russian text: letters by
// the letter before them, anything else by its kind.
struct TModel {
  std::array<float, 128> Cost{};
  std::array<std::uint8_t, 128> Letter{};  // kNoLetter for a byte that is no letter
  std::array<bool, 128> Upper{};
  std::array<bool, 128> Drawing{};

  TModel(const std::array<char32_t, 128>& high, bool dos) {
    for (std::size_t i = 0; i < 128; ++i) {
      const TByteClass k = ClassOf(high[i]);
      Letter[i] = k.Kind == TKind::Letter ? k.Letter : kNoLetter;
      Upper[i] = k.Upper;
      Drawing[i] = k.Kind == TKind::Line || k.Kind == TKind::Graphic;
      switch (k.Kind) {
        case TKind::Letter:
          Cost[i] = static_cast<float>(std::log(k.Upper ? 0.25 : 0.75));
          break;
        // DOS texts indent with no-break spaces; others seldom have them.
        case TKind::Blank:
          Cost[i] = static_cast<float>(std::log(dos ? 0.05 : 0.005));
          break;
        case TKind::Punctuation:
          Cost[i] = static_cast<float>(std::log(0.01 / 8));
          break;
        // DOS texts draw tables and frames: box drawing costs about what a
        // capital letter does.
        case TKind::Line:
          Cost[i] = static_cast<float>(std::log(0.03));
          break;
        case TKind::Graphic:
          Cost[i] = static_cast<float>(std::log(0.01));
          break;
        case TKind::Other:
          Cost[i] = static_cast<float>(high[i] == 0 ? std::log(1e-6) : std::log(0.001 / 50));
          break;
      }
    }
  }
};

struct TModels {
  TModel Cp866{cp866::kHigh, true};
  TModel Cp1251{kCp1251High, false};
  TModel Koi8R{kKoi8RHigh, false};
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
  }
};

const TPairs& Pairs() {
  static const TPairs pairs;
  return pairs;
}

// A capital right after a lower-case letter is rare in any text.
constexpr float kCaseFlipCost = -2.3F;
// So is box drawing glued to a word or its punctuation.
constexpr float kGluedDrawingCost = -2.3F;

bool WordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view(",.!?;:-").find(static_cast<char>(c)) != std::string_view::npos;
}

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

// Log-likelihood of the high bytes of a head read in one code page, fed in
// pieces.
struct TScore {
  float Score = 0;
  std::size_t Counted = 0;
  int Prev = kWordEnd;
  bool PrevLower = false;
};

// Adds head[from, to) to `s`; the bytes around the piece are looked at too.
void Feed(const TModel& m, std::string_view head, std::size_t from, std::size_t to, TScore& s) {
  const auto& pairs = Pairs().Log;
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  const std::size_t n = head.size();
  float score = s.Score;
  int prev = s.Prev;
  bool prevLower = s.PrevLower;
  std::size_t i = from;
  while (i < to) {
    const unsigned b = p[i];
    if (b < 128) {
      if (prev != kWordEnd) score += pairs[prev][kWordEnd];
      prev = kWordEnd;
      prevLower = false;
      i = SkipAscii(p, i + 1, to);
      continue;
    }
    // Rules and frames repeat one character: count a run once.
    if (i >= 2 && p[i - 1] == b && p[i - 2] == b) {
      ++i;
      continue;
    }
    const std::size_t h = b - 128;
    ++s.Counted;
    const int letter = m.Letter[h];
    if (letter == kNoLetter) {
      if (prev != kWordEnd) score += pairs[prev][kWordEnd];
      prev = kWordEnd;
      prevLower = false;
      score += m.Cost[h];
      if (m.Drawing[h]) {
        if (i > 0 && WordByte(p[i - 1])) score += kGluedDrawingCost;
        if (i + 1 < n && WordByte(p[i + 1])) score += kGluedDrawingCost;
      }
    } else {
      score += pairs[prev][letter] + m.Cost[h];
      if (m.Upper[h] && prevLower) score += kCaseFlipCost;
      prev = letter;
      prevLower = !m.Upper[h];
    }
    ++i;
  }
  s.Score = score;
  s.Prev = prev;
  s.PrevLower = prevLower;
}

// The choice among the code pages after what was fed so far, and how far
// it is from being another one.
struct TChoice {
  TEncoding Encoding = TEncoding::Cp866;
  double Lead = 0;
};

TChoice Choose(const TScore& cp866, const TScore& cp1251, const TScore& koi8) {
  const bool windows = cp1251.Score >= koi8.Score;
  const double other = windows ? cp1251.Score : koi8.Score;
  // CP866 is the reader's own code page: another one must be clearly better,
  // on every byte weighed and on the whole. A word or two in another code
  // page may thus stay CP866; Ctrl-E is there for them.
  const double margin = 0.5 * static_cast<double>(cp866.Counted) + 8.0;
  const double overCp866 = other - cp866.Score - margin;
  if (overCp866 <= 0) return {TEncoding::Cp866, -overCp866};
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
  }
  const std::size_t valid = plausible + strange;
  if (valid == 0 || broken * 50 > valid) return false;
  // A short CP866 text can be valid UTF-8 by chance, but then it spells
  // characters from far-away scripts.
  return strange == 0 || valid >= 16;
}

}  // namespace

TEncoding DetectEncoding(std::string_view head) {
  head = head.substr(0, kHeadLimit);
  if (head.starts_with("\xEF\xBB\xBF")) return TEncoding::Utf8;
  if (LooksUtf8(head)) return TEncoding::Utf8;
  // The head is weighed in pieces, and a choice that leads by far stands:
  // the rest could only make a mixed file look otherwise. A directory scan
  // describing thousands of books would wait for the whole head of each.
  constexpr std::size_t kPiece = 8 * 1024;
  constexpr double kClearLead = 500;
  const TModels& models = Models();
  TScore cp866;
  TScore cp1251;
  TScore koi8;
  TChoice choice;
  for (std::size_t from = 0; from < head.size(); from += kPiece) {
    const std::size_t to = std::min(head.size(), from + kPiece);
    Feed(models.Cp866, head, from, to, cp866);
    Feed(models.Cp1251, head, from, to, cp1251);
    Feed(models.Koi8R, head, from, to, koi8);
    choice = Choose(cp866, cp1251, koi8);
    if (choice.Lead > kClearLead) break;
  }
  return cp866.Counted == 0 ? TEncoding::Cp866 : choice.Encoding;
}

}  // namespace enc
