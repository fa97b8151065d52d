// The first bytes of a book, from which the scan makes its description when
// nothing else describes it. Only the head is read, so that a huge file
// without line breaks costs no more than a small book; and the scan reads
// first just the few KB that hold the first lines of nearly every book.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/encoding.h"

inline constexpr std::size_t kBookHeadBytes = 64 * 1024;
inline constexpr std::size_t kScanHeadBytes = 4 * 1024;

// Up to `limit` bytes of the book at `path`; false when it cannot be read.
// `whole`, when given, tells whether they are the whole file.
bool ReadBookHead(std::string_view path, std::string& head, std::size_t limit = kBookHeadBytes,
                  bool* whole = nullptr);

// The first non-blank lines of `head`, in CP866 from `encoding`, each trimmed and followed by the
// separator, until 80 characters are gathered. A line ends where the book
// window ends it: at CR (or CR LF) in a head that holds a CR, else at LF;
// only its first 255 characters count. When `head` is not the whole file
// (`whole` false), a line it cuts is not taken: nullopt says that the
// description needs more of the file.
std::optional<std::string> DescriptionFromHead(std::string_view head, enc::TEncoding encoding,
                                               bool whole = true);
