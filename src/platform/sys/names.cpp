#include "platform/sys/names.h"

#include "platform/sys/file.h"

namespace sys {

std::string ResolvePath(std::string_view path) { return DiskPath(path); }

}  // namespace sys
