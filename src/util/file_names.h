// File-name helpers over POSIX paths held as CP866 texts: the separator is
// '/', and a directory text used as a prefix ends in '/'.
#pragma once

#include <string>
#include <string_view>

#include "util/text.h"

// The bytes that end a directory part: NUL and '/'.
inline constexpr TCharSet PathDelimiters{std::string_view("\0/", 2)};

// True for a regular file only: not for an empty path, a directory, a FIFO,
// a socket or a device, nor for a name with wildcards.
bool FileExists(std::string_view path);

// The directory part of a path without its trailing '/', except for the
// root: /books/A.TXT gives /books, /A.TXT gives /, A.TXT the empty text.
std::string DirectoryOf(std::string_view path);

// Appends '/' (the name stays from the system's DOS past) unless the text is
// empty or already ends in a path delimiter.
std::string WithBackslash(std::string_view dir);
