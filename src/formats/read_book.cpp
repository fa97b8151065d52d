/*
 * Makes a book, or just its author and title, from bytes in memory or from a file by path. Plain
 * FB2 goes straight to TFb2Book; the zipped formats are first opened as an archive and then go to
 * Fb2FromZip or the EPUB functions. The book calls report failure inside their result, as an Error
 * message or an IoError code, while the info calls return what was gathered, perhaps nothing.
 * Running out of memory is caught in both kinds of call.
 */
#include "formats/read_book.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "formats/book_errors.h"
#include "formats/epub_book.h"
#include "formats/fb2_book.h"
#include "formats/zip_archive.h"

namespace formats {

namespace {

// Pieces of a plain FB2 read at once.
constexpr std::size_t kPiece = std::size_t{256} << 10;

// Only the name is folded, and only its A to Z, so the suffix must be given in lower case:
// "BOOK.FB2" ends with ".fb2" but not with ".FB2". The size test keeps the iterator from going
// before the name's start.
bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char s, char c) { return s == (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
}

// The first entry that is an FB2 book, in the archive's order.
std::int64_t FirstFb2Entry(const TZipArchive& zip) {
  const std::int64_t count = zip.Count();
  for (std::int64_t i = 0; i < count; ++i)
    if (EndsWithNoCase(zip.NameAt(i), ".fb2")) return i;
  return -1;
}

TMadeBook Refused(std::string_view error) {
  TMadeBook book;
  book.Error = error;
  return book;
}

// A made text of about this size fits without the text growing again: a
// book of one-byte code pages doubles in UTF-8, markup takes some back.
std::size_t ExpectedText(std::int64_t fileSize) {
  // A negative size counts as 0. A 10 MB file gives 20 MB; the added part stops at 64 MB, so 100
  // MB gives 164 MB.
  const auto size = static_cast<std::size_t>(std::max<std::int64_t>(fileSize, 0));
  return size + std::min<std::size_t>(size, std::size_t{64} << 20);
}

TMadeBook Fb2FromZip(TZipArchive& zip, bool infoOnly, TBookInfo* info) {
  const std::int64_t entry = FirstFb2Entry(zip);
  if (entry < 0) return Refused(kNoFb2InArchive);
  TFb2Book fb2(infoOnly);
  const bool read = zip.ReadPieces(entry, [&fb2](std::string_view piece) { return fb2.Feed(piece, false); });
  // The end is told only after a successful read. Otherwise a document still open stays
  // unfinished, and Finish marks its text as damaged.
  if (read) fb2.Feed({}, true);
  // Taken before the checks below, whose early returns would lose an author and title already
  // read.
  if (info != nullptr) *info = fb2.Info();
  if (zip.IoError() != 0) {
    TMadeBook book;
    book.IoError = zip.IoError();
    return book;
  }
  // A refused entry gives nothing, not even what was read of it.
  if (!read && zip.Error() != kBadArchive) return Refused(zip.Error());
  // With read false, only kBadArchive gets this far: the text made before the damage is kept.
  TMadeBook book = fb2.Finish();
  if (!read && book.Error.empty()) book.Error = zip.Error();
  // With no text at all, the archive's error replaces the one from Finish, which would only tell
  // of the result and not the cause.
  if (!read && !book.Readable()) book.Error = zip.Error();
  return book;
}

// Catches bad_alloc alone; other exceptions pass through. The half-made book is already destroyed
// when the message is built.
TMadeBook Guarded(const std::function<TMadeBook()>& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return Refused(kOutOfMemory);
  }
}

}  // namespace

std::string DescriptionOf(const TBookInfo& info) {
  if (info.Author.empty()) return info.Title;
  if (info.Title.empty()) return info.Author;
  return info.Author + ". " + info.Title;
}

TMadeBook MakeBook(TFormat format, std::string_view bytes) {
  return Guarded([&]() -> TMadeBook {
    switch (format) {
      case TFormat::Fb2: {
        TFb2Book fb2;
        fb2.Reserve(ExpectedText(static_cast<std::int64_t>(bytes.size())));
        fb2.Feed(bytes, true);
        return fb2.Finish();
      }
      case TFormat::Fb2Zip: {
        TZipArchive zip;
        if (!zip.Open(bytes)) return Refused(zip.Error());
        return Fb2FromZip(zip, false, nullptr);
      }
      case TFormat::Epub: {
        TZipArchive zip;
        if (!zip.Open(bytes)) return Refused(zip.Error());
        return MakeEpub(zip);
      }
      case TFormat::None:
        break;
    }
    return Refused(kNoText);
  });
}

TMadeBook ReadBook(TFormat format, std::string_view path) {
  return Guarded([&]() -> TMadeBook {
    TMadeBook book;
    if (format == TFormat::Fb2) {
      sys::TFile file;
      book.IoError = file.OpenRead(path);
      if (book.IoError != 0) return book;
      TFb2Book fb2;
      fb2.Reserve(ExpectedText(file.Size()));
      std::vector<char> buffer(kPiece);
      for (;;) {
        const std::int64_t n = file.Read(buffer.data(), buffer.size());
        if (n < 0) {
          // The code must not be 0 here, or the caller would see an empty book with neither
          // IoError nor Error set.
          book.IoError = file.LastError() != 0 ? file.LastError() : 5;
          return book;
        }
        if (n == 0) {
          // The empty last piece lets the reader notice a document that ends too early.
          fb2.Feed({}, true);
          break;
        }
        if (!fb2.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), false)) break;
      }
      return fb2.Finish();
    }
    // Past this test the format is Fb2Zip or Epub, which the choice at the end relies on.
    if (format != TFormat::Fb2Zip && format != TFormat::Epub) return Refused(kNoText);
    TZipArchive zip;
    if (!zip.OpenFile(path)) {
      if (zip.IoError() != 0) {
        book.IoError = zip.IoError();
        return book;
      }
      return Refused(zip.Error());
    }
    return format == TFormat::Epub ? MakeEpub(zip) : Fb2FromZip(zip, false, nullptr);
  });
}

TBookInfo BookInfoOf(TFormat format, std::string_view bytes) {
  try {
    TBookInfo info;
    if (format == TFormat::Fb2) {
      TFb2Book fb2(true);
      fb2.Feed(bytes, true);
      return fb2.Info();
    }
    TZipArchive zip;
    if (!zip.Open(bytes)) return info;
    // The returned book is dropped; the result comes through info.
    if (format == TFormat::Fb2Zip) Fb2FromZip(zip, true, &info);
    if (format == TFormat::Epub) info = EpubInfo(zip);
    return info;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

TBookInfo ReadBookInfo(TFormat format, std::string_view path) {
  try {
    TBookInfo info;
    if (format == TFormat::Fb2) {
      sys::TFile file;
      if (file.OpenRead(path) != 0) return info;
      TFb2Book fb2(true);
      std::vector<char> buffer(std::size_t{64} << 10);
      for (;;) {
        const std::int64_t n = file.Read(buffer.data(), buffer.size());
        // A read error ends the loop without the last piece, and what was found so far is still
        // returned.
        if (n <= 0) {
          if (n == 0) fb2.Feed({}, true);
          break;
        }
        if (!fb2.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), false)) break;
      }
      return fb2.Info();
    }
    TZipArchive zip;
    if (!zip.OpenFile(path)) return info;
    if (format == TFormat::Fb2Zip) Fb2FromZip(zip, true, &info);
    if (format == TFormat::Epub) info = EpubInfo(zip);
    return info;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace formats
