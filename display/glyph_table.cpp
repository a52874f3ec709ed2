#include "display/glyph_table.h"

namespace {

struct SingleGlyph {
    uint8_t code;
    int16_t column;
};

// The cells outside the three ranges are not evenly spaced (the font was drawn
// by hand); each column is where that glyph begins in the strip.
constexpr SingleGlyph single_glyphs[] = {
    {'(', 469},  {')', 478}, {'/', 557},  {'\'', 602}, {':', 612},  {'?', 639},
    {'!', 648},  {'.', 656}, {0xE9, 666}, {0xE0, 675}, {0xE8, 684}, {0xF9, 693},
    {0xEA, 701}, {'%', 738}, {'&', 764},  {0x99, 901},
};

}  // namespace

int glyph_cell_column(uint8_t code)
{
    if (code >= 'a' && code <= 'z')
        return glyph_cell_width * (code - 'a');
    if (code >= 'A' && code <= 'Z')
        return 234 + glyph_cell_width * (code - 'A');
    if (code >= '0' && code <= '9')
        return 810 + glyph_cell_width * (code - '0');
    for (const SingleGlyph& glyph : single_glyphs) {
        if (glyph.code == code)
            return glyph.column;
    }
    return blank_cell_column;
}

GlyphQuad make_glyph(uint8_t code)
{
    GlyphQuad glyph{};
    // Every column is below 1024, so column / 1024 is exact in single
    // precision and equals range base + 9/1024 x offset computed in floats.
    glyph.texture_u = static_cast<float>(glyph_cell_column(code)) / font_width;
    for (auto& corner : glyph.corner_colour) {
        for (uint8_t& channel : corner)
            channel = 255;
    }
    return glyph;
}
