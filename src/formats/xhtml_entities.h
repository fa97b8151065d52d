// The entities of XHTML (&nbsp;, &mdash;, ...), which books use without
// declaring them: as DTD text, and each by its name.
#pragma once

#include <string_view>

namespace formats {

std::string_view XhtmlEntityDtd();
// The UTF-8 text of the entity of that name, or "" for a name XHTML lacks.
std::string_view XhtmlEntityText(std::string_view name);

}  // namespace formats
