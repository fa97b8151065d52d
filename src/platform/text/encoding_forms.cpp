// The byte sequences of each encoding that show as a given CP866 byte, for
// scanners that look for a pattern without converting the book.
#include <array>
#include <string>

#include "platform/text/code_pages.h"
#include "platform/text/cp866.h"
#include "platform/text/encoding.h"

namespace enc {

namespace {

using TReverse = std::array<std::vector<std::string>, 256>;

// A character CP866 lacks shows as '?' too, but listing all of them would
// make '?' match nearly anything: only the '?' itself is its form.
void Add(TReverse& rev, const TCp866Text& shown, std::string form, bool isQuestionMark) {
  if (shown.Size != 1) return;
  const auto b = static_cast<unsigned char>(shown.Bytes[0]);
  if (b == '?' && !isQuestionMark) return;
  rev[b].push_back(std::move(form));
}

TReverse BuildOneByte(TEncoding e) {
  TReverse rev;
  const auto& shown = ShownBytes(e);
  for (int b = 0; b < 256; ++b)
    Add(rev, shown[static_cast<std::size_t>(b)], std::string(1, static_cast<char>(b)), b == '?');
  return rev;
}

TReverse BuildUtf8() {
  TReverse rev;
  // Every character outside these ranges shows as '?' (see Cp866TextOf).
  auto add = [&rev](char32_t from, char32_t to) {
    for (char32_t c = from; c < to; ++c) {
      if (c >= 0xD800 && c < 0xE000) continue;
      std::string form;
      cp866::AppendUtf8(form, c);
      Add(rev, Cp866TextOf(c), std::move(form), c == '?');
    }
  };
  add(0, 0x800);
  add(0x2000, 0x2700);
  return rev;
}

const TReverse& ReverseOf(TEncoding e) {
  static const TReverse cp1251 = BuildOneByte(TEncoding::Cp1251);
  static const TReverse koi8 = BuildOneByte(TEncoding::Koi8R);
  static const TReverse utf8 = BuildUtf8();
  return e == TEncoding::Koi8R ? koi8 : IsUtf8Bytes(e) ? utf8 : cp1251;
}

// The case folding of the search: a-z, а-п and р-я to capitals; ё stays.
// (The text helpers above this layer fold the same way.)
unsigned char Fold(unsigned char b) { return cp866::UpperLetter(b); }

}  // namespace

TPatternForms PatternForms(TEncoding encoding, std::string_view cp866, bool foldCase) {
  TPatternForms forms;
  forms.reserve(cp866.size());
  for (char ch : cp866) {
    const auto p = static_cast<unsigned char>(ch);
    std::vector<std::string> alternatives;
    for (int b = 0; b < 256; ++b) {
      const auto c = static_cast<unsigned char>(b);
      if (foldCase ? Fold(c) != Fold(p) : c != p) continue;
      if (encoding == TEncoding::Cp866) {
        alternatives.emplace_back(1, static_cast<char>(c));
        continue;
      }
      const auto& rev = ReverseOf(encoding)[c];
      alternatives.insert(alternatives.end(), rev.begin(), rev.end());
    }
    forms.push_back(std::move(alternatives));
  }
  return forms;
}

}  // namespace enc
