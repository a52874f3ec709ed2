#include "tools/display_assets/font_strip.h"

#include "display/glyph_table.h"
#include "tools/display_assets/picture_file.h"
#include "tools/display_assets/pixel_font.h"

namespace {

// Pattern column k lands on these cell offsets: the outer columns are 2
// pixels wide so the 9-pixel cells hold bold 7-pixel glyphs at offsets 1 to 7.
// Offsets 0 and 8 stay empty: some cells share their edge column (ù and ê,
// ! and .) and must not show a neighbour's pixels.
constexpr int column_start[pattern_columns] = {1, 3, 4, 5, 6};
constexpr int column_width[pattern_columns] = {2, 1, 1, 1, 2};
constexpr int top_margin = 2;  // pixel rows above pattern row 0
constexpr int row_height = 3;  // each pattern row is 3 pixels high
constexpr int accent_row_height = 2;

class Strip {
public:
    Strip() : pixels_(font_width * font_height * 4, 0)
    {
        // Transparent white, so that filtering at a glyph's edge fades its
        // white instead of darkening it.
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
        }
    }
    void light(int x, int y, int width, int height)
    {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) {
                pixels_[(static_cast<size_t>(row) * font_width + column) * 4 + 3] = 255;
            }
        }
    }
    std::vector<uint8_t> take() { return std::move(pixels_); }

private:
    std::vector<uint8_t> pixels_;
};

void draw_pattern_row(Strip& strip, int cell, const char* row, int y, int height)
{
    for (int k = 0; k < pattern_columns; ++k) {
        if (row[k] == '#')
            strip.light(cell + column_start[k], y, column_width[k], height);
    }
}

void draw_glyph(Strip& strip, const GlyphPattern& pattern)
{
    const int cell = glyph_cell_column(pattern.code);
    for (int r = 0; r < pattern_rows; ++r) {
        draw_pattern_row(strip, cell, pattern.rows[r], top_margin + r * row_height, row_height);
    }
    // The mark sits in rows 0-1 of the grid, 2 pixels a row, leaving a
    // 2-pixel gap above the lowercase body.
    for (int r = 0; r < 2 && pattern.accent[0] != nullptr; ++r) {
        draw_pattern_row(strip, cell, pattern.accent[r], top_margin + r * accent_row_height,
                         accent_row_height);
    }
}

void draw_trade_mark(Strip& strip)
{
    const int cell = glyph_cell_column(0x99);
    for (int r = 0; r < trade_mark_rows; ++r) {
        for (int k = 0; k < trade_mark_columns; ++k) {
            if (trade_mark_rows_pattern[r][k] == '#') {
                strip.light(cell + 1 + k, top_margin + r * row_height, 1, row_height);
            }
        }
    }
}

}  // namespace

std::vector<uint8_t> draw_font_strip()
{
    Strip strip;
    int count = 0;
    const GlyphPattern* patterns = glyph_patterns(&count);
    for (int i = 0; i < count; ++i)
        draw_glyph(strip, patterns[i]);
    draw_trade_mark(strip);
    return strip.take();
}

std::vector<uint8_t> encode_font_png()
{
    return encode_png_rgba(draw_font_strip(), font_width, font_height);
}
