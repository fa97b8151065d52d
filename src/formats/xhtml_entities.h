// The entities of XHTML (&nbsp;, &mdash;, ...) as DTD text for the XML
// reader: books use them without declaring them.
#pragma once

#include <string_view>

namespace formats {

std::string_view XhtmlEntityDtd();

}  // namespace formats
