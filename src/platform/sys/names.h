// Names on disk for CP866 paths. Inside a directory, names behave as on a
// DOS long-name volume: every real name has a short 8.3 alias, and a path's
// last component resolves to the exact name, else a long name without regard
// to case, else a short name.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// The real path on disk (UTF-8) for a CP866 path, resolving its last
// component. When nothing matches, the plain conversion is given, so that
// the caller's open reports "not found".
std::string ResolvePath(std::string_view path);

}  // namespace sys
