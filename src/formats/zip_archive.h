// A zip archive read in place: from bytes in memory, or from a file read
// where the archive needs it (the book list reads a catalogue and one
// entry's head, not the whole file). Entries are found by name and read
// into memory; a name inside the archive is never a name on disk, and
// nothing is ever written. An entry is refused when its declared or real
// size passes kMaxEntry, or when it is larger than kRatioFrom and expands
// more than kMaxRatio times its compressed size; and reading stops once the
// entries read add up to more than the archive's budget, so that a book of
// many entries, each harmless, cannot be a bomb either.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sys/file.h"

namespace formats {

class TZipArchive {
 public:
  static constexpr std::int64_t kMaxEntry = std::int64_t{256} << 20;
  static constexpr std::int64_t kMaxRatio = 200;
  // A smaller entry can hold no bomb worth the name: a page of blanks
  // compresses more than 200 times and is harmless.
  static constexpr std::int64_t kRatioFrom = std::int64_t{1} << 20;
  static constexpr std::int64_t kDefaultBudget = 2 * kMaxEntry;

  explicit TZipArchive(std::int64_t budget = kDefaultBudget);
  ~TZipArchive();
  TZipArchive(const TZipArchive&) = delete;
  TZipArchive& operator=(const TZipArchive&) = delete;

  // The bytes must outlive the archive. False when it is no archive that
  // can be read: Error() says why.
  bool Open(std::string_view bytes);
  // A file, CP866 path. False with IoError() when the file cannot be
  // opened, or with Error() when it is no archive.
  bool OpenFile(std::string_view path);

  std::int64_t Count() const;
  // The stored name of entry i ("" for a bad index).
  std::string NameAt(std::int64_t i) const;
  // The entry of that name (exact, else without regard to case), or -1.
  std::int64_t Find(std::string_view name) const;

  // Entry i piece by piece to `take`, until the end or until `take` says
  // false. False on a refusal or a damaged entry (Error() says which);
  // pieces already given stay given.
  bool ReadPieces(std::int64_t i, const std::function<bool(std::string_view)>& take);
  // Entry i whole into `out`.
  bool Read(std::int64_t i, std::string& out);

  // CP866, of the program's own words.
  const std::string& Error() const { return error_; }
  sys::DosCode IoError() const { return ioError_; }

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  std::string error_;
  sys::DosCode ioError_ = 0;
  std::int64_t budget_;
};

}  // namespace formats
