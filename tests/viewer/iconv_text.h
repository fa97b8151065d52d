// Texts of the tests written in UTF-8 and turned into a book's encoding
// with the C library's converter, so that the expected cells do not come
// from the code under test.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

// `utf8` in the encoding iconv knows as `to` ("CP866", "CP1251", "KOI8-R",
// "UTF-8"); a failed conversion fails the test.
inline std::string Iconv(std::string_view utf8, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  // iconv_open reports failure as (iconv_t)-1.
  if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    ADD_FAILURE() << "no converter to " << to;
    return {};
  }
  std::string in(utf8);
  std::string out(in.size() * 4 + 4, '\0');
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
    ADD_FAILURE() << "cannot convert to " << to << ": " << utf8;
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}
