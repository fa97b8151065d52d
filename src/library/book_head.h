// The first bytes of a book, from which the scan makes its description when
// nothing else describes it. Only the head is read, so that a huge file
// without line breaks costs no more than a small book.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/encoding.h"

inline constexpr std::size_t kBookHeadBytes = 64 * 1024;

// Up to kBookHeadBytes of the book at `path`; false when it cannot be read.
bool ReadBookHead(std::string_view path, std::string& head);

// The first non-blank lines of `head`, in CP866 from `encoding`, each trimmed and followed by the
// separator, until 80 characters are gathered. A line ends where the book
// window ends it: at CR (or CR LF) in a head that holds a CR, else at LF;
// only its first 255 characters count.
std::string DescriptionFromHead(std::string_view head, enc::TEncoding encoding);
