// Our pixel font for the scroller strip and the logo: each character is a
// grid of 5 columns by 9 rows ('#' lit), rows 0-6 the capital height, rows
// 2-6 the lowercase body, rows 7-8 the descenders. Accented letters carry a
// 2-row mark drawn above the body. The trade mark sign is 7 columns wide.
#pragma once

#include <cstdint>

constexpr int pattern_columns = 5;
constexpr int pattern_rows = 9;
constexpr int trade_mark_columns = 7;
constexpr int trade_mark_rows = 4;

struct GlyphPattern {
    uint8_t code;                    // Windows-1252
    const char* rows[pattern_rows];  // pattern_columns characters each
    const char* accent[2];           // nullptr when the letter has no mark
};

// The pattern for `code`, or nullptr when the font has none.
const GlyphPattern* find_glyph_pattern(uint8_t code);

// Every code the font draws, in table order; count in *count.
const GlyphPattern* glyph_patterns(int* count);

// The trade mark sign (0x99): a small T and M at the top of the cell.
extern const char* const trade_mark_rows_pattern[trade_mark_rows];
