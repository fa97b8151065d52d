// Any bytes as a book's head and as one line in every encoding: detection
// never fails, every cell of the converted line says which source character
// it comes from (in order, inside the line), ASCII stays itself, a pattern
// that converts to the encoding converts back, and every pattern form shows
// as its pattern byte; UTF-16 converts to valid UTF-8.
//
// Input: the bytes themselves.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp866.h"
#include "platform/text/encoding.h"
#include "platform/text/utf8_step.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

unsigned char Fold(unsigned char b) { return cp866::UpperLetter(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const enc::TEncoding found = enc::DetectEncoding(bytes);
  Check(enc::EncodingFromName(enc::EncodingName(found)) == found);
  // UTF-16 with its mark becomes valid UTF-8 with the UTF-8 mark.
  const std::string utf8 = enc::Utf16ToUtf8(bytes);
  Check(utf8.empty() != enc::HasUtf16Mark(bytes));
  Check(utf8.empty() || utf8.starts_with("\xEF\xBB\xBF"));
  for (std::size_t i = 0; i < utf8.size();) {
    const enc::TUtf8Step step =
        enc::NextUtf8(reinterpret_cast<const unsigned char*>(utf8.data()) + i, utf8.size() - i);
    Check(step.Valid);
    i += step.Length;
  }
  for (enc::TEncoding e :
       {enc::TEncoding::Cp866, enc::TEncoding::Cp1251, enc::TEncoding::Koi8R, enc::TEncoding::Utf8}) {
    std::string out;
    std::vector<std::uint32_t> starts;
    enc::DecodeToCp866(e, bytes, out, &starts);
    Check(out.size() == starts.size());
    for (std::size_t c = 0; c < starts.size(); ++c) {
      Check(starts[c] < size);
      Check(c == 0 || starts[c - 1] <= starts[c]);
      if (static_cast<unsigned char>(bytes[starts[c]]) < 0x80) Check(out[c] == bytes[starts[c]]);
    }
    if (e == enc::TEncoding::Cp866) Check(out == bytes);

    // The input as a typed pattern (CP866): what converts comes back, but
    // for the no-break space, which shows as a blank.
    const auto encoded = enc::EncodeFromCp866(e, bytes);
    if (encoded) {
      std::string back;
      enc::DecodeToCp866(e, *encoded, back);
      std::string expected(bytes);
      if (e != enc::TEncoding::Cp866)
        for (char& ch : expected)
          if (ch == '\xFF') ch = ' ';
      Check(back == expected);
    }

    const std::string_view pattern = bytes.substr(0, 8);
    const enc::TPatternForms forms = enc::PatternForms(e, pattern, true);
    Check(forms.size() == pattern.size());
    for (std::size_t k = 0; k < forms.size(); ++k) {
      for (const std::string& form : forms[k]) {
        std::string shown;
        enc::DecodeToCp866(e, form, shown);
        Check(shown.size() == 1 &&
              Fold(static_cast<unsigned char>(shown[0])) == Fold(static_cast<unsigned char>(pattern[k])));
      }
    }
  }
  return 0;
}
