// The console tool's PNG writer over zlib: what it writes decodes, through
// the program's own decoders, to the very pixels it was given, in every
// shape and at every level; a failed write is reported.
#include "cli/zlib_png.h"
#include "platform/soil/picture_decoder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Asymmetric pixels: a red/blue swap, a flipped row or a cut tail shows.
std::vector<uint8_t> test_pixels(uint32_t width, uint32_t height, uint32_t seed)
{
    // A fixed seed gives the same bytes on each run, so a failing case can be repeated.
    std::mt19937 engine(seed);
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    // Red counts pixels modulo 251 (byte 753 starts pixel 251, so its red is 0 again); green and
    // blue are the low bytes of random draws, which compress poorly.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (i % 3 == 0) ? uint8_t(i / 3 % 251) : uint8_t(engine());
    return rgb;
}

// On a failed decode the result is empty and width and height keep the caller's values, so the
// caller sets them to 0 first.
std::vector<uint8_t> decoded_rgb(const std::vector<uint8_t>& file, int& width, int& height)
{
    const auto picture = soil_standin::decode_picture(file.data(), file.size(), 3,
                                                      soil_standin::image_library_max_pixels);
    if (!picture.pixels)
        return {};
    width = picture.width;
    height = picture.height;
    std::vector<uint8_t> rgb(picture.pixels.get(),
                             picture.pixels.get() + size_t(width) * height * 3);
    return rgb;
}

TEST(ZlibPng, DecodesToThePixelsItWasGivenInEveryShapeAndLevel)
{
    TempDirectory here;
    // Rows of 3, 93, 81 and 9 bytes are not multiples of four, so stray row padding would break
    // the comparison; 300 x 300 gives 270000 bytes of pixels.
    const struct {
        uint32_t width, height;
        int level;
    } cases[] = {{1, 1, 1}, {31, 3, 1}, {27, 2, 9}, {640, 3, 6}, {3, 500, 1}, {300, 300, 1}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> rgb = test_pixels(c.width, c.height, c.width * 7 + c.height);
        std::FILE* file = std::fopen("picture.png", "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(write_png_with_zlib(file, c.width, c.height, rgb.data(), c.level));
        // Closing flushes the buffered tail, so it must come before the file is read back.
        ASSERT_EQ(std::fclose(file), 0);
        const std::vector<uint8_t> bytes = read_file_or_empty("picture.png");
        // Stops the test here on a short file, since begin() + 8 below would run past its end.
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
                  (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        int width = 0, height = 0;
        EXPECT_EQ(decoded_rgb(bytes, width, height), rgb) << c.width << " x " << c.height;
        EXPECT_EQ(width, int(c.width));
        EXPECT_EQ(height, int(c.height));
    }
}

TEST(ZlibPng, ReportsAStreamThatTakesNoBytes)
{
    TempDirectory here;
    // The file must exist before "rb" can open it; a stream opened that way refuses writes.
    std::fclose(std::fopen("read-only.png", "wb"));
    std::FILE* file = std::fopen("read-only.png", "rb");
    ASSERT_NE(file, nullptr);
    const std::vector<uint8_t> rgb = test_pixels(64, 64, 3);
    EXPECT_FALSE(write_png_with_zlib(file, 64, 64, rgb.data(), 1));
    std::fclose(file);
}

TEST(ZlibPng, RefusesAnEmptyPicture)
{
    TempDirectory here;
    std::FILE* file = std::fopen("empty.png", "wb");
    ASSERT_NE(file, nullptr);
    // A real pixel keeps the pointer valid, leaving the zero width or height as the reason for
    // refusal.
    const uint8_t pixel[3] = {1, 2, 3};
    EXPECT_FALSE(write_png_with_zlib(file, 0, 1, pixel, 1));
    EXPECT_FALSE(write_png_with_zlib(file, 1, 0, pixel, 1));
    std::fclose(file);
}

}  // namespace
