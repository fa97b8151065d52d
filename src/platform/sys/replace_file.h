// Putting a whole new file in place of an old one, for the files the program
// writes itself (the state file, its companions and their backup). Paths are
// CP866 texts resolved as every other file operation resolves them.
//
// Nothing here ever opens a file for writing through a symbolic link or
// writes into a file that already exists: a link planted at the target is
// replaced as a name, never followed, and the file a link points to is left
// alone.
//
//   if (sys::DosCode e = sys::ReplaceFile(path, bytes)) ...  // old file whole
#pragma once

#include <string_view>

#include "platform/sys/file.h"

namespace sys {

// Writes `data` to `path` whole or not at all. The bytes go to a new file of
// a unique name in the same directory (created exclusively, without following
// a link, mode 0600), are flushed to the disk, and the new file is renamed
// over `path`; the directory is flushed after the rename. Readers see either
// the old file or the new one, never a part of one, so two writers at once
// never mix their bytes. On any failure the old file is left as it was, no
// temporary file stays behind, and the code says why (5 for a target that is
// a directory).
DosCode ReplaceFile(std::string_view path, std::string_view data);

// Keeps the file at `path` under the name `backup`, replacing an older
// backup, while `path` itself stays in place until it is replaced: a reader
// never finds the file missing. Where the file system has no hard links the
// file is moved instead. 2 when there is nothing at `path`.
DosCode BackUpFile(std::string_view path, std::string_view backup);

// The same in the directory open as `dirFd`, for names (bytes on disk, no
// '/') inside it, so that a link swapped in for the directory's path later
// cannot send the files elsewhere. BackUpFileAt's backup is in the same
// directory.
DosCode ReplaceFileAt(int dirFd, std::string_view name, std::string_view data);
DosCode BackUpFileAt(int dirFd, std::string_view name, std::string_view backup);
// A file that must be new: written to a temporary file, flushed, and given
// its name only when no file has it (80 when one has), so that it appears
// whole or not at all and never replaces another.
DosCode CreateNewFileAt(int dirFd, std::string_view name, std::string_view data);

}  // namespace sys
