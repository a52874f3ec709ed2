/*
 * Checks the pixel helpers on plain memory, without a window: the byte order left by the
 * conversion from four bytes a pixel to three, and the sizes refused with 0.
 */
#include "app/pixel_conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(ConvertBgrxToRgb, SwapsRedAndBlueAndDropsTheFourthByte)
{
    const std::vector<uint8_t> bgrx = {1, 2, 3, 4, 10, 20, 30, 40, 0xFF, 0, 0x80, 0x7F};
    // 0xEE is not in the expected result, so an unwritten byte shows.
    std::vector<uint8_t> rgb(9, 0xEE);
    convert_bgrx_to_rgb(bgrx.data(), rgb.data(), 3);
    EXPECT_EQ(rgb, (std::vector<uint8_t>{3, 2, 1, 30, 20, 10, 0x80, 0, 0xFF}));
}

TEST(PixelBufferSize, RefusesNonPositiveSidesAndProductsPastSizeT)
{
    const struct {
        long width, height;
        unsigned bytes;
        size_t size;
    } cases[] = {
        {3840, 2160, 4, size_t{3840} * 2160 * 4},
        {1, 1, 3, 3},
        {0, 10, 4, 0},
        {10, 0, 4, 0},
        {-5, 10, 4, 0},
        {10, -5, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixel_buffer_size(c.width, c.height, c.bytes), c.size)
            << c.width << "x" << c.height;
    if (sizeof(size_t) == 4) {
        // 65536 * 16384 * 4 is exactly 2^32, one more than a 32-bit size_t can hold.
        EXPECT_EQ(pixel_buffer_size(65536, 16384, 4), 0u) << "2^32 does not fit";
        EXPECT_EQ(pixel_buffer_size(65535, 16383, 4), size_t{65535} * 16383 * 4);
    }
    EXPECT_EQ(pixel_buffer_size(LONG_MAX, LONG_MAX, 4), 0u) << "the product wraps or passes size_t";
}

}  // namespace
