// Texts from outside made safe for a terminal: nothing in them can move the
// cursor, retitle the terminal or hide what follows.
#pragma once

#include <string>
#include <string_view>

namespace enc {

// A CP866 text with every control byte written as an escape (\e for Esc,
// \xHH for the others) and a backslash as "\\", so that nothing in it can
// move the cursor, retitle the terminal or hide what follows.
std::string EscapeControls(std::string_view cp866);

// A path as the system has it (UTF-8, or any bytes) made as safe: control
// characters, the C1 ones included, and bytes that are no UTF-8 written as
// escapes; the result is valid UTF-8.
std::string EscapeDiskPath(std::string_view bytes);

}  // namespace enc
