// The scroller's glyph table: which 9-pixel cell of the 1024 x 32 font strip
// draws each Windows-1252 character code, and the letter record built from it.
#pragma once

#include <cstdint>

// One scroller letter: the left edge of its font cell (a fraction of the font's
// width) and the colour of each quad corner, top-left, top-right,
// bottom-right, bottom-left, as red, green, blue, alpha.
struct GlyphQuad {
    float texture_u;
    uint8_t corner_colour[4][4];
};

constexpr int font_width = 1024;
constexpr int font_height = 32;
constexpr int glyph_cell_width = 9;
// The empty cell every unlisted code (space and NUL among them) is drawn from.
constexpr int blank_cell_column = 942;

// First pixel column of the font cell that draws `code`.
int glyph_cell_column(uint8_t code);

// The letter for one character code: its cell's u and four opaque white corners.
GlyphQuad make_glyph(uint8_t code);
