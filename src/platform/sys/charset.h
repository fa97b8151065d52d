// Conversion between character sets by name ("UTF-8", "KOI8-R", "CP866", a
// locale's codeset), for the edges where the program meets a terminal that
// is not UTF-8. Works on a stream: a sequence cut at the end of one piece is
// kept and finished by the next.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sys {

class TCharsetConverter {
 public:
  // From UTF-8, `replacement` stands for a character the target set
  // lacks. Bytes that are no character of the source set are dropped (the
  // keyboard's broken bytes must type nothing).
  TCharsetConverter(std::string_view from, std::string_view to, std::string_view replacement = "?");
  ~TCharsetConverter();
  TCharsetConverter(const TCharsetConverter&) = delete;
  TCharsetConverter& operator=(const TCharsetConverter&) = delete;

  // False when the system knows no conversion between the two sets.
  bool Valid() const;
  // Appends the converted form of `in` to `out`. A cut sequence at the end
  // waits for the next call.
  void Convert(std::string_view in, std::string& out);
  // Drops a cut sequence that is still waiting.
  void Reset();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// `text` in the character set `to`, from `from`, as one complete piece.
std::string ConvertCharset(std::string_view text, std::string_view from, std::string_view to);

}  // namespace sys
