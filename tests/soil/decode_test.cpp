// The stand-in decodes every fixture picture as Debian's libsoil does: same
// size, same reported channel count, same pixels, for each force_channels
// value; and its stbi_write_bmp writes the same bytes.
#include "platform/soil/SOIL.h"
#include "platform/soil/picture_decoder.h"
#include "tests/soil/fixture_paths.h"
#include "tests/soil/fixture_pictures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace soil_fixtures {

// Names the case instead of dumping its bytes (padding included).
void PrintTo(const WrittenBmp& b, std::ostream* os) { *os << b.name; }

}  // namespace soil_fixtures

namespace {

using namespace soil_fixtures;

// Where the stand-in knowingly decodes otherwise than libsoil (stb_image 1.x
// inside), and why.
enum class Agreement {
    exact,       // same size, channel count and pixels for every force_channels
    within_one,  // JPEG: stb_image 2.27's IDCT rounds one sample of the picture otherwise
    soil_wrong,  // libsoil refuses or misreads the picture; checked against its source
};

struct KnownDifference {
    const char* picture;
    Agreement agreement;
};

constexpr KnownDifference known_differences[] = {
    {"colour.jpg", Agreement::within_one},
    {"bmp16_565.bmp", Agreement::soil_wrong},  // 16-bit BI_BITFIELDS: libsoil's colours are wrong
    {"tga16.tga", Agreement::soil_wrong},      // 16-bit TGA: libsoil takes it for grey and alpha
    {"png16.png", Agreement::soil_wrong},      // 16 bits per sample: libsoil refuses
    {"png_grey4.png", Agreement::soil_wrong},  // 4-bit grey: libsoil refuses
};

Agreement agreement_for(const std::string& picture)
{
    for (const auto& d : known_differences)
        if (picture == d.picture)
            return d.agreement;
    return Agreement::exact;
}

// libsoil's BMP reader reports the forced count when 3 or 4 channels are
// asked for; the stand-in reports the picture's own count, as the interface
// promises for every format: a 24-bit BMP stays 3 when loaded as RGBA.
int expected_channels(const std::string& picture, const ExpectedDecode& e, int own)
{
    const bool bmp = picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".bmp") == 0;
    return bmp && e.force == 4 ? own : e.channels;
}

int widen_by_replication(int value, int bits)
{
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// The pictures libsoil gets wrong, decoded from what the maker put in them.
ExpectedDecode from_source(const std::string& picture)
{
    ExpectedDecode d;
    d.width = width;
    d.height = height;
    const std::vector<uint8_t> rgb = pattern(width, height, 3);
    if (picture == "png_grey4.png") {
        d.channels = 1;
        for (size_t i = 0; i < rgb.size(); i += 3)
            d.pixels.push_back(uint8_t((rgb[i] >> 4) * 17));
        return d;
    }
    d.channels = 3;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (picture == "png16.png") {
            d.pixels.insert(d.pixels.end(), {rgb[i], rgb[i + 1], rgb[i + 2]});
        } else if (picture == "tga16.tga") {
            for (int c = 0; c < 3; ++c)
                d.pixels.push_back(uint8_t((rgb[i + size_t(c)] >> 3) * 255 / 31));
        } else {  // bmp16_565.bmp
            d.pixels.push_back(uint8_t(widen_by_replication(rgb[i] >> 3, 5)));
            d.pixels.push_back(uint8_t(widen_by_replication(rgb[i + 1] >> 2, 6)));
            d.pixels.push_back(uint8_t(widen_by_replication(rgb[i + 2] >> 3, 5)));
        }
    }
    return d;
}

int largest_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int largest = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class DecodesLikeSoil : public ::testing::TestWithParam<const char*> {};

TEST_P(DecodesLikeSoil, SizesChannelsAndPixelsAgree)
{
    const std::string name = GetParam();
    const std::string path = fixture_path(name);
    std::vector<uint8_t> expected_bytes;
    ASSERT_TRUE(read_bytes(path + ".expected", expected_bytes)) << path;
    std::vector<ExpectedDecode> expected;
    ASSERT_TRUE(decode_expected(expected_bytes, expected));
    ASSERT_EQ(expected.size(), 5u);
    const Agreement agreement = agreement_for(name);
    if (agreement == Agreement::soil_wrong)
        expected = {from_source(name)};
    const int own = expected.front().channels;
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
        EXPECT_EQ(c, expected_channels(name, e, own));
        if (w != e.width || h != e.height) {
            SOIL_free_image_data(pixels);
            continue;
        }
        const std::vector<uint8_t> got(pixels, pixels + e.pixels.size());
        EXPECT_LE(largest_difference(got, e.pixels), agreement == Agreement::within_one ? 1 : 0);
        SOIL_free_image_data(pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodesLikeSoil, ::testing::ValuesIn(pictures),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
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
                                     "/fuzz/crashes/image_standin/png-empty-first-idat"),
                           input));
    int w = 0, h = 0, c = 0;
    EXPECT_EQ(SOIL_load_image_from_memory(input.data(), int(input.size()), &w, &h, &c, 0), nullptr);
    EXPECT_STREQ(SOIL_last_result(), "PNG chunk not known");
}

// stb_image's probe gives a top-down BMP's height negative: the tool took
// it for 4294967291 rows and refused the picture as claiming too many.
TEST(ClaimedSize, OfATopDownBmpIsItsHeight)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_bytes(fixture_path("bmp_top_down.bmp"), bytes));
    soil_standin::ClaimedSize size;
    ASSERT_TRUE(soil_standin::read_claimed_size(bytes.data(), bytes.size(), size));
    EXPECT_EQ(size.width, uint32_t(soil_fixtures::width));
    EXPECT_EQ(size.height, uint32_t(soil_fixtures::height));
}

TEST(LoadImage, FromMemoryMatchesFromFile)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_bytes(fixture_path("colour_alpha.png"), bytes));
    int w = 0, h = 0, c = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(bytes.data(), int(bytes.size()), &w, &h, &c, 0);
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
