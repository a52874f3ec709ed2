/*
 * Checks how a character code maps to its cell in the font strip, through the texture_u that
 * make_glyph sets and the column that glyph_cell_column returns. Sample codes are compared with
 * fixed values, the letter and digit ranges are walked cell by cell, and the remaining codes must
 * land on the blank cell. The last two tests run over all 256 codes, tying the two functions to
 * each other and checking the corner colours.
 */
#include "display/glyph_table.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The table's listed codes and their u, as the font was laid out.
const std::map<int, float> listed_codes = {
    {'a', 0.0f},           {'b', 0.0087890625f},  {'z', 0.2197265625f},  {'A', 0.228515625f},
    {'Z', 0.4482421875f},  {'(', 0.4580078125f},  {')', 0.466796875f},   {'/', 0.5439453125f},
    {'\'', 0.587890625f},  {':', 0.59765625f},    {'?', 0.6240234375f},  {'!', 0.6328125f},
    {'.', 0.640625f},      {0xE9, 0.650390625f},  {0xE0, 0.6591796875f}, {0xE8, 0.66796875f},
    {0xF9, 0.6767578125f}, {0xEA, 0.6845703125f}, {'%', 0.720703125f},   {'&', 0.74609375f},
    {'0', 0.791015625f},   {'9', 0.8701171875f},  {0x99, 0.8798828125f},
};

// Equals 942 / 1024, the column that glyph_cell_column must give for a space.
constexpr float blank_u = 0.919921875f;

bool in_range(int code, int first, int last) { return code >= first && code <= last; }

TEST(GlyphTable, ListedCodesStartAtTheirCells)
{
    for (const auto& [code, u] : listed_codes) {
        EXPECT_EQ(make_glyph(static_cast<uint8_t>(code)).texture_u, u) << "code " << code;
    }
}

TEST(GlyphTable, RangesStepByOneCell)
{
    struct Range {
        int first, last;
        float base;
    };
    for (const Range& range :
         {Range{'a', 'z', 0.0f}, Range{'A', 'Z', 0.228515625f}, Range{'0', '9', 0.791015625f}}) {
        for (int code = range.first; code <= range.last; ++code) {
            // One cell is 9 / 1024 in u, so 'c' gives 2 * 9 / 1024 = 0.017578125. Multiples of 1 /
            // 1024 in this range are exact in a float, so plain equality works.
            const float expected =
                range.base + 0.0087890625f * static_cast<float>(code - range.first);
            EXPECT_EQ(make_glyph(static_cast<uint8_t>(code)).texture_u, expected)
                << "code " << code;
        }
    }
}

TEST(GlyphTable, EveryOtherCodeIsTheBlankCell)
{
    for (int code = 0; code < 256; ++code) {
        if (in_range(code, 'a', 'z') || in_range(code, 'A', 'Z') || in_range(code, '0', '9') ||
            listed_codes.count(code) != 0) {
            continue;
        }
        EXPECT_EQ(make_glyph(static_cast<uint8_t>(code)).texture_u, blank_u) << "code " << code;
    }
    // Some of these have pictures elsewhere in the strip; the table ignores them.
    for (int code : {0x20, 0x00, int{','}, int{'-'}, 0xC9, 0xE7, 0xF4}) {
        // These must stay blank even if one is later added to listed_codes, which would make the
        // loop above skip it.
        EXPECT_EQ(make_glyph(static_cast<uint8_t>(code)).texture_u, blank_u) << "code " << code;
    }
}

TEST(GlyphTable, CellColumnsMatchTheirU)
{
    for (int code = 0; code < 256; ++code) {
        const int column = glyph_cell_column(static_cast<uint8_t>(code));
        EXPECT_EQ(make_glyph(static_cast<uint8_t>(code)).texture_u, column / 1024.0f);
        EXPECT_LE(column + glyph_cell_width, font_width);
    }
    EXPECT_EQ(glyph_cell_column(' '), 942);
}

TEST(GlyphTable, EveryCornerIsOpaqueWhite)
{
    for (int code = 0; code < 256; ++code) {
        const GlyphQuad glyph = make_glyph(static_cast<uint8_t>(code));
        for (const auto& corner : glyph.corner_colour) {
            for (uint8_t channel : corner)
                ASSERT_EQ(channel, 255) << "code " << code;
        }
    }
}

}  // namespace
