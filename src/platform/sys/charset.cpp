#include "platform/sys/charset.h"

#include <iconv.h>

#include <cerrno>

namespace sys {

namespace {
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

struct TCharsetConverter::TImpl {
  iconv_t Cd = kNoConversion;
  std::string Replacement;
  std::string Pending;  // the start of a cut sequence
  bool FromUtf8 = false;
};

TCharsetConverter::TCharsetConverter(std::string_view from, std::string_view to, std::string_view replacement)
    : impl_(std::make_unique<TImpl>()) {
  impl_->Cd = iconv_open(std::string(to).c_str(), std::string(from).c_str());
  impl_->Replacement = std::string(replacement);
  impl_->FromUtf8 = from == "UTF-8" || from == "utf-8" || from == "UTF8" || from == "utf8";
}

TCharsetConverter::~TCharsetConverter() {
  if (impl_->Cd != kNoConversion) iconv_close(impl_->Cd);
}

bool TCharsetConverter::Valid() const { return impl_->Cd != kNoConversion; }

void TCharsetConverter::Reset() {
  impl_->Pending.clear();
  if (Valid()) iconv(impl_->Cd, nullptr, nullptr, nullptr, nullptr);
}

void TCharsetConverter::Convert(std::string_view in, std::string& out) {
  TImpl& m = *impl_;
  if (!Valid()) return;
  std::string source = m.Pending + std::string(in);
  m.Pending.clear();
  char* inPtr = source.data();
  std::size_t inLeft = source.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t r = iconv(m.Cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (r != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    if (errno == EINVAL) {  // cut at the end: wait for the rest
      m.Pending.assign(inPtr, inLeft);
      break;
    }
    // EILSEQ: a byte that starts no character, or a character the target
    // lacks. Skip the whole character when the source is UTF-8.
    std::size_t skip = 1;
    if (m.FromUtf8) {
      auto lead = static_cast<unsigned char>(*inPtr);
      std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      // A valid character the target lacks gets the replacement; broken
      // bytes are dropped.
      bool whole = length > 1 && length <= inLeft;
      for (std::size_t k = 1; whole && k < length; ++k)
        whole = (static_cast<unsigned char>(inPtr[k]) & 0xC0) == 0x80;
      if (whole) {
        skip = length;
        out += m.Replacement;
      }
    }
    inPtr += skip;
    inLeft -= skip;
  }
}

std::string ConvertCharset(std::string_view text, std::string_view from, std::string_view to) {
  TCharsetConverter converter(from, to);
  std::string out;
  converter.Convert(text, out);
  return out;
}

}  // namespace sys
