// Books in encodings other than CP866. The screen's cells stay CP866: a book
// in UTF-8, CP1251 or KOI8-R is converted line by line as it is shown, and a
// typed pattern (CP866) is converted the other way to be looked for in the
// book's own bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace enc {

enum class TEncoding : std::uint8_t { Cp866 = 0, Cp1251, Koi8R, Utf8, Utf16 };

// A UTF-16 book (LE or BE, with its byte-order mark) is read as the UTF-8
// text Utf16ToUtf8 makes of it: its bytes are those of UTF-8 from then on.
constexpr bool IsUtf8Bytes(TEncoding e) { return e == TEncoding::Utf8 || e == TEncoding::Utf16; }

// Whether `head` starts with the byte-order mark of UTF-16 (LE or BE).
bool HasUtf16Mark(std::string_view head);
// UTF-16 with its byte-order mark as UTF-8, the mark as the UTF-8 one; a
// surrogate without its pair gives U+FFFD, a last odd byte nothing.
std::string Utf16ToUtf8(std::string_view bytes);

// The encoding of a book from its first bytes (at most 64 KB are looked at).
// A UTF-16 byte-order mark is UTF-16; a UTF-8 byte-order mark, or valid UTF-8 with multi-byte characters, is
// UTF-8 (a short text needs two letters or typographic characters of it);
// otherwise Russian letter frequencies choose among the code pages, and
// CP866 wins unless another one is clearly better. A text of a few dozen
// letters stays CP866, and so does a head with CR breaks unless the other
// code page leads by far more than a short text can; box drawing of every
// style counts for CP866. The head is weighed in pieces of 8 KB, each byte
// once for all code pages; once a choice leads by far, the rest is not
// looked at.
TEncoding DetectEncoding(std::string_view head);

// "CP866", "CP1251", "KOI8-R", "UTF-8", "UTF-16".
std::string_view EncodingName(TEncoding encoding);
// The encoding of a name that EncodingName gives (any case; also IBM866,
// WINDOWS-1251, KOI8R, UTF8), or nullopt.
std::optional<TEncoding> EncodingFromName(std::string_view name);

// 3 when `head` starts with the UTF-8 byte-order mark and the encoding is
// UTF-8, else 0: the mark is not part of the text.
std::size_t ByteOrderMarkLength(std::string_view head, TEncoding encoding);

// Appends to `out` the CP866 text of `bytes` (one line's bytes, no break
// bytes) in the encoding; when `starts` is given, appends for each output
// byte the index into `bytes` of the source character it comes from (several
// output bytes may share one, e.g. "..." for U+2026; a character shown as
// nothing, such as a soft hyphen, adds none). Cp866 copies unchanged. Tabs
// are not expanded here. A cut or invalid UTF-8 sequence gives one '?'.
//
// Characters CP866 has are shown as themselves, also those it shows only as
// the PC glyphs of control bytes (• § ¶ ▲ → ...), except the glyphs of tab,
// LF and CR, which would act as those bytes. — – and the other dashes give
// '-', quotes « » „ “ ” give '"', ’ ‘ give '\'', … gives "...", no-break and
// other spaces give a blank, soft hyphens, zero-width characters and
// combining accents give nothing (but и, И, е and Е with a combining breve or
// diaeresis are й, Й, ё and Ё), Latin letters with accents their base
// letters (é e, ß ss, Ł L), anything else '?'.
void DecodeToCp866(TEncoding encoding, std::string_view bytes, std::string& out,
                   std::vector<std::uint32_t>* starts = nullptr);

// CP866 text -> bytes in the encoding (for search patterns); nullopt when a
// character has no form in that encoding (the pattern can never be found
// there). Control bytes that the screen shows as glyphs become those glyph
// characters where the encoding has them (• for byte 7 in UTF-8 and CP1251),
// else stay as they are.
std::optional<std::string> EncodeFromCp866(TEncoding encoding, std::string_view cp866);

// For a byte-level scanner that looks for a CP866 pattern in a book's own
// bytes: element i lists every byte sequence of the encoding that is shown
// as pattern byte i (DecodeToCp866 turns it into exactly that one byte).
// With `foldCase`, also every sequence shown as a byte that folds to the
// same capital (a-z, а-п, р-я fold; ё and Ё do not, nor anything else).
// So "-" lists "-", "—" and "–"; " " lists the no-break space.
//
// What it cannot express: characters shown as several bytes ("..." from …)
// and the '?' of characters CP866 lacks are listed only as their literal
// bytes, so a pattern with "..." or "?" can miss text the screen shows as
// such. An element that is empty means the pattern never matches (a box
// drawing character in CP1251). Cp866 gives each byte itself (and its case
// partners with `foldCase`).
using TPatternForms = std::vector<std::vector<std::string>>;
TPatternForms PatternForms(TEncoding encoding, std::string_view cp866, bool foldCase);

}  // namespace enc
