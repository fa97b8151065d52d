// The program's three application palettes (colour, black and white,
// monochrome), 135 entries each: the framework's 127 standard entries and
// eight for the help window (128..135). They are variables: the colours
// dialog and the state file replace the palette of the mode in use.
#pragma once

#include <array>

#include "platform/views/palette.h"

inline constexpr int kReaderPaletteSize = 135;

// Indexed by the screen-mode selector: 0 colour, 1 black and white, 2 monochrome.
std::array<TPalette, 3>& ReaderPalettes();
// The built-in values, before any state file or colours dialog.
const std::array<TPalette, 3>& BuiltInReaderPalettes();
