// Regression tests for hostile JPEG files found by fuzzing the decoders.
#include "platform/soil/SOIL.h"
#include "platform/soil/jpeg_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// SOI, an APP0 segment, then one DHT segment with the given 16 counts and as
// many symbol bytes as the file should carry.
Bytes jpeg_with_dht(const std::vector<uint8_t>& counts, size_t symbol_bytes, size_t leading_fill)
{
    Bytes b(leading_fill, 0xFF);
    const Bytes head = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    b.insert(b.end(), head.begin(), head.end());
    const size_t length = 2 + 1 + 16 + symbol_bytes;
    b.insert(b.end(), {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length), 0x00});
    b.insert(b.end(), counts.begin(), counts.end());
    b.insert(b.end(), symbol_bytes, 0x01);
    return b;
}

const std::vector<uint8_t> too_many(16, 17);     // 272 symbols: more than a table holds
std::vector<uint8_t> just_enough()
{
    std::vector<uint8_t> c(16, 16);               // 256 symbols: a full table
    return c;
}

struct GuardCase {
    const char* what;
    Bytes file;
    bool fits;
};

class JpegGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(JpegGuard, RefusesHuffmanTablesWithMoreThan256Symbols)
{
    const GuardCase& c = GetParam();
    EXPECT_TRUE(soil_standin::looks_like_jpeg(c.file.data(), c.file.size())) << c.what;
    EXPECT_EQ(soil_standin::jpeg_huffman_tables_fit(c.file.data(), c.file.size()), c.fits) << c.what;
    if (!c.fits) {
        int w = 0, h = 0, ch = 0;
        unsigned char* pixels = SOIL_load_image_from_memory(c.file.data(), int(c.file.size()),
                                                            &w, &h, &ch, SOIL_LOAD_RGB);
        EXPECT_EQ(pixels, nullptr) << c.what;
        SOIL_free_image_data(pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JpegGuard, ::testing::Values(
    GuardCase{"272 symbols", jpeg_with_dht(too_many, 272, 0), false},
    GuardCase{"272 symbols after fill bytes before the start of image", jpeg_with_dht(too_many, 272, 5), false},
    GuardCase{"272 symbols announced, file cut inside the symbols", jpeg_with_dht(too_many, 3, 0), false},
    GuardCase{"counts cut by the end of the file", [] {
                  Bytes b = jpeg_with_dht(std::vector<uint8_t>(16, 30), 0, 0);
                  b.resize(b.size() - 1);   // the reader takes the missing count as 0
                  return b;
              }(), false},
    GuardCase{"a full table of 256 symbols", jpeg_with_dht(just_enough(), 256, 0), true}));

TEST(JpegGuard, SkipsDhtBytesInsideAnotherSegment)
{
    // An APP1 segment whose payload happens to hold FF C4 and huge counts.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x16, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    b.insert(b.end(), 15, 0xFF);
    b.insert(b.end(), {0xFF, 0xD9});
    EXPECT_TRUE(soil_standin::jpeg_huffman_tables_fit(b.data(), b.size()));
}

}  // namespace
