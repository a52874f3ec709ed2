// The stand-in decodes every fixture picture as Debian's libsoil does: same
// size, same reported channel count, same pixels, for each force_channels
// value; and its stbi_write_bmp writes the same bytes.
#include "platform/soil/SOIL.h"
#include "tests/soil/fixture_paths.h"
#include "tests/soil/fixture_pictures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace soil_fixtures {

// Names the case instead of dumping its bytes (padding included).
void PrintTo(const WrittenBmp& b, std::ostream* os)
{
    *os << b.name;
}

}  // namespace soil_fixtures

namespace {

using namespace soil_fixtures;

// Where the stand-in knowingly reports another channel count than libsoil.
// libsoil's BMP reader (stb_image 1.x) reports the forced count when 3 or 4
// channels are asked for; the stand-in reports the picture's own count, as
// the interface promises for every format: a 24-bit BMP stays 3.
int expected_channels(const std::string& picture, const ExpectedDecode& e)
{
    if (picture == "colour.bmp" && e.force == 4) return 3;
    return e.channels;
}

class DecodesLikeSoil : public ::testing::TestWithParam<const char*> {};

TEST_P(DecodesLikeSoil, SizesChannelsAndPixelsAgree)
{
    const std::string path = fixture_path(GetParam());
    std::vector<uint8_t> expected_bytes;
    ASSERT_TRUE(read_bytes(path + ".expected", expected_bytes)) << path;
    std::vector<ExpectedDecode> expected;
    ASSERT_TRUE(decode_expected(expected_bytes, expected));
    ASSERT_EQ(expected.size(), 5u);
    for (const auto& e : expected) {
        SCOPED_TRACE("force_channels " + std::to_string(e.force));
        int w = -1, h = -1, c = -1;
        unsigned char* pixels = SOIL_load_image(path.c_str(), &w, &h, &c, e.force);
        if (e.pixels.empty()) {
            EXPECT_EQ(pixels, nullptr);
            SOIL_free_image_data(pixels);
            continue;
        }
        ASSERT_NE(pixels, nullptr) << SOIL_last_result();
        EXPECT_STREQ(SOIL_last_result(), "Image loaded");
        EXPECT_EQ(w, e.width);
        EXPECT_EQ(h, e.height);
        EXPECT_EQ(c, expected_channels(GetParam(), e));
        const std::vector<uint8_t> got(pixels, pixels + e.pixels.size());
        EXPECT_EQ(got, e.pixels);
        SOIL_free_image_data(pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodesLikeSoil, ::testing::ValuesIn(pictures),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

class WritesBmpLikeSoil : public ::testing::TestWithParam<WrittenBmp> {};

TEST_P(WritesBmpLikeSoil, BytesAgree)
{
    const WrittenBmp& bmp = GetParam();
    std::vector<uint8_t> pixels = pattern(width, height, bmp.channels);
    const std::string out = scratch_path(std::string("decode_test_") + bmp.name);
    ASSERT_EQ(stbi_write_bmp(out.c_str(), width, height, bmp.channels, pixels.data()), 1);
    std::vector<uint8_t> written, expected;
    ASSERT_TRUE(read_bytes(out, written));
    ASSERT_TRUE(read_bytes(fixture_path(bmp.name), expected));
    EXPECT_EQ(written, expected);
    std::remove(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WritesBmpLikeSoil, ::testing::ValuesIn(written_bmps));

TEST(LoadImage, ReportsWhyAFileIsRefused)
{
    int w = 0, h = 0, c = 0;
    EXPECT_EQ(SOIL_load_image(fixture_path("no such file.png").c_str(), &w, &h, &c, 3), nullptr);
    EXPECT_STREQ(SOIL_last_result(), "can't fopen");
    static const unsigned char text[] = "not a picture at all";
    EXPECT_EQ(SOIL_load_image_from_memory(text, int(sizeof text), &w, &h, &c, 3), nullptr);
    EXPECT_STREQ(SOIL_last_result(), "unknown image type");
}

// Found by fuzzing: an empty first IDAT chunk made stb_image copy zero bytes
// to a null pointer, and the unknown chunk after it came back as a reason
// text holding the file's own bytes.
TEST(LoadImage, PngWithAnEmptyDataChunkAndAnUnknownChunkIsRefusedWithAConstantReason)
{
    std::vector<uint8_t> input;
    const char* source = std::getenv("GRAVULON_SOURCE_DIR");
    ASSERT_TRUE(read_bytes(host_path(std::string(source != nullptr ? source : ".") +
                                     "/fuzz/crashes/soil_picture/png_empty_first_idat"),
                           input));
    int w = 0, h = 0, c = 0;
    EXPECT_EQ(SOIL_load_image_from_memory(input.data() + 1, int(input.size() - 1), &w, &h, &c, 0), nullptr);
    EXPECT_STREQ(SOIL_last_result(), "PNG chunk not known");
}

TEST(LoadImage, FromMemoryMatchesFromFile)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_bytes(fixture_path("colour_alpha.png"), bytes));
    int w = 0, h = 0, c = 0;
    unsigned char* pixels = SOIL_load_image_from_memory(bytes.data(), int(bytes.size()), &w, &h, &c, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_STREQ(SOIL_last_result(), "Image loaded from memory");
    EXPECT_EQ(c, 4);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + w * h * 4), pattern(width, height, 4));
    SOIL_free_image_data(pixels);
}

TEST(WriteBmp, RefusesAPathThatCannotBeOpened)
{
    std::vector<uint8_t> pixels = pattern(width, height, 3);
    EXPECT_EQ(stbi_write_bmp(fixture_path("no such folder/x.bmp").c_str(), width, height, 3,
                             pixels.data()),
              0);
}

}  // namespace
