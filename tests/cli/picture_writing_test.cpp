// The tool's picture writer: BMP byte for byte as Debian's libSOIL's
// stbi_write_bmp writes it, PNG with the same pixels, and what hide makes
// with each format.
#include "cli/picture_files.h"
#include "platform/soil/picture_decoder.h"
#include "tests/cli/run_tool.h"
#include "tests/soil/real_soil.h"
#include "tests/support/temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Asymmetric in shape and colour, so that a swapped channel, a flipped row
// or a wrong padding shows.
Bytes test_pixels(uint32_t width, uint32_t height)
{
    // Rows are packed with no padding, three bytes a pixel. The size_t operand comes first so that
    // the whole product is computed in size_t, not in 32 bits.
    Bytes rgb(size_t{width} * height * 3);
    // The last term adds 13 for each row, as i / (width * 3) is the row number. At width 4, byte
    // 12 opens row 1: 444 + 0 + 13 = 457, which the cast wraps to 201.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 37 + (i % 3) * 91 + i / (width * 3) * 13);
    return rgb;
}

// A picture that did not decode stays 0 by 0 with no bytes, so two failed decodes compare equal.
struct Decoded {
    int width = 0, height = 0;
    Bytes rgb;
};

Decoded decode(const std::string& path)
{
    const std::string file = slurp(path);
    auto picture =
        soil_standin::decode_picture(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 3,
                                     soil_standin::image_library_max_pixels);
    Decoded d;
    if (picture.pixels) {
        d.width = picture.width;
        d.height = picture.height;
        // The pixels are copied out because picture goes away on return. Three bytes a pixel
        // matches the channel count passed to the decoder.
        d.rgb.assign(picture.pixels.get(), picture.pixels.get() + size_t(d.width) * d.height * 3);
    }
    return d;
}

TEST(PictureFile, BmpIsByteForByteWhatStbiWriteBmpWritesAndPngHoldsTheSamePixels)
{
    RealSoil soil;
    ASSERT_TRUE(soil.ready());
    TempDirectory dir;
    // Widths that need 0, 3, 2 and 1 padding bytes a row.
    for (const auto& [width, height] :
         {std::pair<uint32_t, uint32_t>{4, 3}, {5, 2}, {6, 7}, {31, 3}}) {
        // BMP rows are padded to a multiple of 4 bytes: 5 pixels make 15 bytes and take 1 more, 31
        // make 93 and take 3.
        const Bytes rgb = test_pixels(width, height);
        const std::string ours = dir.file("ours.bmp"), theirs = dir.file("theirs.bmp"),
                          png = dir.file("ours.png");
        // The library gets a writable pointer, so it works on a copy and rgb stays the reference
        // for the later checks.
        Bytes copy = rgb;
        // Success is 1 here, but 0 from write_picture_file.
        ASSERT_EQ(soil.write_bmp(theirs.c_str(), int(width), int(height), 3, copy.data()), 1);
        ASSERT_EQ(write_picture_file(ours.c_str(), PictureFormat::bmp, width, height, rgb.data()),
                  0);
        EXPECT_TRUE(slurp(ours) == slurp(theirs)) << width << "x" << height;
        ASSERT_EQ(write_picture_file(png.c_str(), PictureFormat::png, width, height, rgb.data()),
                  0);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(slurp(png).rfind("\x89PNG\r\n\x1A\n", 0), 0u);
        const Decoded back = decode(png);
        EXPECT_EQ(back.width, int(width));
        EXPECT_EQ(back.height, int(height));
        EXPECT_TRUE(back.rgb == rgb) << width << "x" << height;
        // Each size reuses these names, and the writer needs its name to be free.
        for (const std::string& path : {ours, theirs, png})
            fs::remove(path);
    }
}

// The name must be free: a file or a link there is never written through.
TEST(PictureFile, NeverWritesThroughAnExistingNameOrLink)
{
    TempDirectory dir;
    std::ofstream(dir.file("outside")) << "outside";
    fs::create_symlink(dir.file("outside"), dir.file("link.png"));
    const Bytes rgb = test_pixels(4, 3);
    EXPECT_NE(
        write_picture_file(dir.file("link.png").c_str(), PictureFormat::png, 4, 3, rgb.data()), 0);
    // A failure status is not enough: the link's target must also keep its contents.
    EXPECT_EQ(slurp(dir.file("outside")), "outside");
}

TEST(HideFormats, PngByDefaultBmpOnRequestSamePixelsAndBothComeBack)
{
    TempDirectory dir;
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "line " + std::to_string(i) + " of a text that compresses well\n";
    std::ofstream(dir.file("notes.txt"), std::ios::binary) << text;
    const std::string here = dir.path().string();
    ASSERT_EQ(run_tool(here, "hide -q notes.txt").status, 0);
    ASSERT_EQ(run_tool(here, "hide -q --format bmp notes.txt").status, 0);
    EXPECT_EQ(slurp(dir.file("notes.txt.png")).rfind("\x89PNG\r\n\x1A\n", 0), 0u);
    EXPECT_EQ(slurp(dir.file("notes.txt.bmp")).rfind("BM", 0), 0u);
    const Decoded png = decode(dir.file("notes.txt.png")), bmp = decode(dir.file("notes.txt.bmp"));
    // Without this, two pictures that both failed to decode would pass the comparisons below.
    EXPECT_GT(png.width, 0);
    EXPECT_EQ(png.width, bmp.width);
    EXPECT_EQ(png.height, bmp.height);
    EXPECT_TRUE(png.rgb == bmp.rgb);
    for (const char* picture : {"notes.txt.png", "notes.txt.bmp"}) {
        // Each picture gets its own output folder, so the second notes.txt does not meet the
        // first.
        const ToolRun r =
            run_tool(here, std::string("extract -q -d out-") + picture + " " + picture);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(slurp(dir.file(std::string("out-") + picture + "/notes.txt")) == text)
            << picture;
    }
    EXPECT_EQ(run_tool(here, "hide --format gif notes.txt").status, 2);
}

}  // namespace
