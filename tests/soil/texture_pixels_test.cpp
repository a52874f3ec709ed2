// The pixel work before an upload: the NTSC-safe table and the up-scaling
// agree with Debian's libsoil (natively, where it can be loaded), flipped
// rows come out in order, the block reduction averages with rounding, and the
// DXT compression is the same whatever the number of threads.
#include "platform/soil/SOIL.h"
#include "platform/soil/dxt_blocks.h"
#include "platform/soil/dxt_encoder.h"
#include "platform/soil/texture_pixels.h"
#include "tests/soil/fixture_pictures.h"
#ifndef _WIN32
#include "tests/soil/real_soil.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using soil_fixtures::pattern;

TEST(NtscSafeTable, SpansSixteenToTwoHundredThirtyFiveRounded)
{
    const auto& table = soil_standin::ntsc_safe_table();
    // The two ends pin the range. With 15 at the bottom and 235 at the top, a rising table has at
    // most 221 distinct values for its 256 entries.
    EXPECT_EQ(table[0], 15);  // 15.501 truncated: the original's low end
    EXPECT_EQ(table[1], 16);
    EXPECT_EQ(table[128], 125);
    EXPECT_EQ(table[255], 235);
    // Starting at 1 keeps i - 1 inside the table. Equal neighbours must be allowed, because
    // several inputs share one output.
    for (int i = 1; i < 256; ++i)
        EXPECT_LE(table[size_t(i - 1)], table[size_t(i)]);
}

TEST(PixelSource, FlipsRowsAndLeavesAlphaOutOfTheColourTable)
{
    const Bytes pixels = pattern(3, 4, 4);
    const auto source = soil_standin::describe_source(pixels.data(), 3, 4, 4,
                                                      SOIL_FLAG_INVERT_Y | SOIL_FLAG_NTSC_SAFE_RGB);
    // Three pixels of four bytes. read_row gets a bare pointer, so the buffer has to hold a whole
    // row beforehand.
    Bytes row(12);
    // With the rows flipped, row 0 is the bottom row of the picture, which is why the checks below
    // ask for y = 3 of 4.
    soil_standin::read_row(source, 0, row.data());
    const auto& table = soil_standin::ntsc_safe_table();
    for (int x = 0; x < 3; ++x) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(row[size_t(4 * x + c)], table[soil_fixtures::pattern_byte(x, 3, c, 4)]);
        EXPECT_EQ(row[size_t(4 * x + 3)], soil_fixtures::pattern_byte(x, 3, 3, 4));
    }
}

TEST(PixelSource, MultipliesAlphaIntoColours)
{
    // Alpha 128 halves the first pixel, 200 to 100 and 50 to 25, and alpha 0 blackens the second.
    // Alpha itself comes out unchanged.
    const Bytes pixels = {200, 100, 50, 128, 255, 255, 255, 0};
    const auto source =
        soil_standin::describe_source(pixels.data(), 2, 1, 4, SOIL_FLAG_MULTIPLY_ALPHA);
    Bytes row(8);
    soil_standin::read_row(source, 0, row.data());
    EXPECT_EQ(row, (Bytes{100, 50, 25, 128, 0, 0, 0, 0}));
}

TEST(PowerOfTwo, RoundsUp)
{
    EXPECT_EQ(soil_standin::power_of_two_above(1), 1);
    EXPECT_EQ(soil_standin::power_of_two_above(3), 4);
    // An exact power of two is kept, not doubled, whatever the function's name suggests.
    EXPECT_EQ(soil_standin::power_of_two_above(1024), 1024);
    EXPECT_EQ(soil_standin::power_of_two_above(3840), 4096);
}

TEST(UpScale, OnePixelWideStaysInsideThePicture)
{
    // A single column has no right-hand neighbour to blend with, so a reader that always took x +
    // 1 would pick up the wrong byte.
    const Bytes column = {10, 20, 30};
    Bytes out;
    ASSERT_TRUE(soil_standin::up_scale(column, 1, 3, 1, out, 1, 4));
    EXPECT_EQ(out.front(), 10);
    EXPECT_EQ(out.back(), 30);
}

TEST(ReduceByBlocks, AveragesEachBlockWithRounding)
{
    // Read as two rows of four, 0 1 10 20 over 2 2 30 41. The left 2 x 2 block sums to 5 and the
    // right one to 101.
    const Bytes pixels = {0, 1, 10, 20, 2, 2, 30, 41};
    Bytes out;
    ASSERT_TRUE(soil_standin::reduce_by_blocks(pixels, 4, 2, 1, out, 2, 2));
    EXPECT_EQ(out, (Bytes{1, 25}));  // (5 + 2) / 4 and (101 + 2) / 4
}

TEST(DxtEncoder, SameBlocksWithOneOrManyThreads)
{
    // 301 x 203 gives 76 x 51 blocks, the last column one pixel wide and the last row three pixels
    // high.
    const int w = 301, h = 203;  // partial blocks on both edges, many block rows
    Bytes pixels(size_t(w) * h * 4);
    // Multiplying the index scatters the bytes like noise, yet gives the same picture on every
    // run.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 2654435761u) >> 13);
    for (int channels : {3, 4}) {
        const auto source =
            soil_standin::describe_source(pixels.data(), w, h, channels, SOIL_FLAG_INVERT_Y);
        Bytes one, many;
        ASSERT_TRUE(soil_standin::compress_to_dxt(source, one, 1));
        ASSERT_TRUE(soil_standin::compress_to_dxt(source, many, 8));
        // Checked apart from the comparison, since two outputs cut short in the same way would
        // still be equal.
        EXPECT_EQ(one.size(), soil_standin::dxt_size(w, h, channels));
        EXPECT_EQ(one, many);
    }
}

TEST(DxtEncoder, FlatColoursSurviveExactly)
{
    // 5 x 5: the edge blocks are padded with the last column and row.
    Bytes pixels;
    // The first 20 pixels, four rows of five, are opaque. The fifth row is transparent.
    for (int i = 0; i < 25; ++i)
        pixels.insert(pixels.end(), {255, 0, 0, i < 20 ? uint8_t(255) : uint8_t(0)});
    const auto source = soil_standin::describe_source(pixels.data(), 5, 5, 4, 0);
    Bytes blocks;
    ASSERT_TRUE(soil_standin::compress_to_dxt(source, blocks));
    ASSERT_EQ(blocks.size(), 4u * 16);
    uint8_t texels[64];
    // Block 3 is the bottom right of 2 x 2 blocks. Its one real pixel fills all 16 texels, so they
    // are all red with alpha 0.
    soil_standin::decode_dxt5_block(&blocks[3 * 16], texels);  // pixel (4, 4) and its padding
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(texels[4 * i], 255);
        EXPECT_EQ(texels[4 * i + 1], 0);
        EXPECT_EQ(texels[4 * i + 3], 0);
    }
}

#ifndef _WIN32
TEST(AgainstLibsoil, NtscTableIsTheSame)
{
    RealSoil soil;
    // This fails, rather than skips, when the library or one of its symbols is absent; the calls
    // below would go through null pointers.
    ASSERT_TRUE(soil.ready());
    Bytes grey(256);
    for (int i = 0; i < 256; ++i)
        grey[size_t(i)] = uint8_t(i);
    // The library converts in place, so a picture holding each byte value once turns into its
    // whole table.
    ASSERT_EQ(soil.scale_ntsc(grey.data(), 256, 1, 1), 1);
    const auto& table = soil_standin::ntsc_safe_table();
    EXPECT_EQ(grey, Bytes(table.begin(), table.end()));
}

TEST(AgainstLibsoil, UpScalingIsTheSame)
{
    RealSoil soil;
    ASSERT_TRUE(soil.ready());
    struct Size {
        int w, h, channels;
    };
    // The targets are 8 x 8, 4 x 2, 16 x 8 and 2 x 16, so some sides already are powers of two and
    // keep their length.
    for (const Size s : {Size{7, 5, 3}, Size{3, 2, 4}, Size{13, 6, 1}, Size{2, 9, 2}}) {
        const Bytes pixels = pattern(s.w, s.h, s.channels);
        const int nw = soil_standin::power_of_two_above(s.w),
                  nh = soil_standin::power_of_two_above(s.h);
        // The library writes through a bare pointer and needs its buffer sized here, while ours
        // starts empty and is sized by the call.
        Bytes theirs(size_t(nw) * nh * s.channels), ours;
        ASSERT_EQ(soil.up_scale(pixels.data(), s.w, s.h, s.channels, theirs.data(), nw, nh), 1);
        ASSERT_TRUE(soil_standin::up_scale(pixels, s.w, s.h, s.channels, ours, nw, nh));
        EXPECT_EQ(ours, theirs) << s.w << " x " << s.h << " x " << s.channels;
    }
}
#endif

}  // namespace
