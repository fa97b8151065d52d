// What to draw for a glyph that the terminal's character set cannot show.
// A terminal in a locale such as ru_RU.CP1251 or ISO-8859-5 has the Russian
// letters but no box drawing, shades or arrows: drawn as they are, frames,
// scroll bars and shadows would come out as blanks. The lines, shades and
// arrows then go out in the terminal's line-drawing set (the VT100 letters
// that curses maps through the terminal's "acsc", or its plain forms where
// the terminal has none); anything else becomes an ASCII look-alike or "?".
#pragma once

struct TGlyphFallback {
  char Letter = '?';         // ASCII, or a VT100 line-drawing letter
  bool LineDrawing = false;  // whether Letter is taken from the line-drawing set
};

TGlyphFallback GlyphFallbackOf(char32_t glyph);
