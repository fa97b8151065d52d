/*
 * Finds a one-character replacement for a glyph that the locale's character set cannot encode.
 * Printable ASCII comes back unchanged, and other glyphs are looked up in a constant table. The
 * terminal's glyph setup asks for a replacement only after wcrtomb has failed, and stores the
 * answer per CP866 byte, so the linear search does not run while drawing.
 */
#include "platform/screen/glyph_fallback.h"

#include <array>

namespace {

struct TEntry {
  char32_t Glyph;
  // Means nothing without the flag below: 'v' is a bottom tee for ┴ but the plain letter for √.
  char Letter;
  // When true, the caller adds A_ALTCHARSET to the cell; without it a frame would show as letters
  // such as q and x.
  bool LineDrawing;
};

// Double lines become single ones: the line-drawing set has no double
// lines. The half blocks of button shadows become whole blocks, which still
// read as a shadow. ■ (the close icon, a scroll bar's thumb) becomes the
// diamond.
constexpr auto kEntries = std::to_array<TEntry>({
    {U'─', 'q', true},
    {U'═', 'q', true},
    {U'│', 'x', true},
    {U'║', 'x', true},
    {U'┌', 'l', true},
    {U'╔', 'l', true},
    {U'╒', 'l', true},
    {U'╓', 'l', true},
    {U'┐', 'k', true},
    {U'╗', 'k', true},
    {U'╕', 'k', true},
    {U'╖', 'k', true},
    {U'└', 'm', true},
    {U'╚', 'm', true},
    {U'╘', 'm', true},
    {U'╙', 'm', true},
    {U'┘', 'j', true},
    {U'╝', 'j', true},
    {U'╛', 'j', true},
    {U'╜', 'j', true},
    {U'├', 't', true},
    {U'╠', 't', true},
    {U'╞', 't', true},
    {U'╟', 't', true},
    {U'┤', 'u', true},
    {U'╣', 'u', true},
    {U'╡', 'u', true},
    {U'╢', 'u', true},
    {U'┬', 'w', true},
    {U'╦', 'w', true},
    {U'╤', 'w', true},
    {U'╥', 'w', true},
    {U'┴', 'v', true},
    {U'╩', 'v', true},
    {U'╧', 'v', true},
    {U'╨', 'v', true},
    {U'┼', 'n', true},
    {U'╬', 'n', true},
    {U'╪', 'n', true},
    {U'╫', 'n', true},
    {U'░', 'a', true},
    {U'▒', 'a', true},
    {U'▓', 'a', true},
    {U'█', '0', true},
    {U'▄', '0', true},
    {U'▀', '0', true},
    {U'▌', '0', true},
    {U'▐', '0', true},
    {U'■', '`', true},
    {U'♦', '`', true},
    {U'▲', '-', true},
    {U'▼', '.', true},
    {U'►', '+', true},
    {U'◄', ',', true},
    {U'↑', '-', true},
    {U'↓', '.', true},
    {U'→', '+', true},
    {U'←', ',', true},
    {U'°', 'f', true},
    {U'·', '~', true},
    {U'∙', '~', true},
    {U'•', '~', true},
    // No line-drawing form: ASCII that reads the same.
    {U'√', 'v', false},
    {U'№', 'N', false},
    {U'¤', '*', false},
    {U'\u00a0', ' ', false},
    {U'☺', 'o', false},
    {U'☻', 'o', false},
    {U'♥', 'v', false},
    {U'♣', '*', false},
    {U'♠', '*', false},
    {U'○', 'o', false},
    {U'◘', '#', false},
    {U'◙', '#', false},
    {U'↕', '|', false},
    {U'↔', '-', false},
    {U'‼', '!', false},
    {U'⌂', '^', false},
    {U'▬', '-', false},
    {U'Ё', 'E', false},
    {U'ё', 'e', false},
});

}  // namespace

TGlyphFallback GlyphFallbackOf(char32_t glyph) {
  // 0x7F and the control codes are not printable, so they go on to the table.
  if (glyph >= 0x20 && glyph < 0x7F) return {static_cast<char>(glyph), false};
  // The first match wins, so a second entry for the same glyph would have no effect.
  for (const TEntry& e : kEntries)
    if (e.Glyph == glyph) return {e.Letter, e.LineDrawing};
  // Cyrillic letters other than Ё and ё have no entry and end here, with the default result.
  return {};
}
