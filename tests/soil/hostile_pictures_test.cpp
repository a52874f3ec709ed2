// Regression tests for hostile pictures found by fuzzing the decoders.
#include "platform/soil/SOIL.h"
#include "platform/soil/jpeg_guard.h"
#include "platform/soil/png_guard.h"
#include "tests/soil/fixture_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char* const too_many_symbols = "bad DHT header";
const char* const table_not_defined = "Huffman table not defined";

void expect_refused_by_loader(const Bytes& file, const char* fault, const char* what)
{
    int w = 0, h = 0, ch = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &ch, SOIL_LOAD_RGB);
    EXPECT_EQ(pixels, nullptr) << what;
    EXPECT_STREQ(SOIL_last_result(), fault) << what;
    SOIL_free_image_data(pixels);
}

// --- Huffman tables with more symbols than a table holds ---

// SOI, an APP0 segment, then one DHT segment with the given 16 counts and as
// many symbol bytes as the file should carry.
Bytes jpeg_with_dht(const std::vector<uint8_t>& counts, size_t symbol_bytes, size_t leading_fill)
{
    Bytes b(leading_fill, 0xFF);
    const Bytes head = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                        0,    1,    1,    0,    0,    1,    0,   1,   0,   0};
    b.insert(b.end(), head.begin(), head.end());
    const size_t length = 2 + 1 + 16 + symbol_bytes;
    b.insert(b.end(), {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length), 0x00});
    b.insert(b.end(), counts.begin(), counts.end());
    b.insert(b.end(), symbol_bytes, 0x01);
    return b;
}

const std::vector<uint8_t> too_many(16, 17);     // 272 symbols: more than a table holds
const std::vector<uint8_t> just_enough(16, 16);  // 256 symbols: a full table

struct GuardCase {
    const char* what;
    Bytes file;
    const char* fault;  // null: the file goes on to the decoder
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.what; }

class HuffmanTableSize : public ::testing::TestWithParam<GuardCase> {};

TEST_P(HuffmanTableSize, RefusesTablesWithMoreThan256Symbols)
{
    const GuardCase& c = GetParam();
    EXPECT_TRUE(soil_standin::looks_like_jpeg(c.file.data(), c.file.size())) << c.what;
    const char* fault = soil_standin::jpeg_table_fault(c.file.data(), c.file.size());
    EXPECT_STREQ(fault == nullptr ? "" : fault, c.fault == nullptr ? "" : c.fault) << c.what;
    if (c.fault != nullptr)
        expect_refused_by_loader(c.file, c.fault, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HuffmanTableSize,
    ::testing::Values(GuardCase{"272 symbols", jpeg_with_dht(too_many, 272, 0), too_many_symbols},
                      GuardCase{"272 symbols after fill bytes before the start of image",
                                jpeg_with_dht(too_many, 272, 5), too_many_symbols},
                      GuardCase{"272 symbols announced, file cut inside the symbols",
                                jpeg_with_dht(too_many, 3, 0), too_many_symbols},
                      GuardCase{"counts cut by the end of the file",
                                [] {
                                    Bytes b = jpeg_with_dht(std::vector<uint8_t>(16, 30), 0, 0);
                                    b.resize(b.size() -
                                             1);  // the reader takes the missing count as 0
                                    return b;
                                }(),
                                too_many_symbols},
                      GuardCase{"a full table of 256 symbols", jpeg_with_dht(just_enough, 256, 0),
                                nullptr}));

TEST(JpegGuard, SkipsDhtBytesInsideAnotherSegment)
{
    // An APP1 segment whose payload happens to hold FF C4 and huge counts.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x16, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    b.insert(b.end(), 15, 0xFF);
    b.insert(b.end(), {0xFF, 0xD9});
    EXPECT_EQ(soil_standin::jpeg_table_fault(b.data(), b.size()), nullptr);
}

// --- Scans that name tables no DHT segment defined ---

constexpr uint8_t baseline = 0xC0;
constexpr uint8_t progressive = 0xC2;

// Builds a file segment by segment: an 8 x 8 frame of one component, DHT
// segments of one-symbol tables, and scans of that component.
struct JpegBuilder {
    Bytes b = {0xFF, 0xD8};

    JpegBuilder& frame(uint8_t marker)
    {
        b.insert(b.end(), {0xFF, marker, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
        return *this;
    }
    // Each entry is a class/id byte: 0x00-0x03 DC tables, 0x10-0x13 AC tables.
    JpegBuilder& tables(const Bytes& class_ids)
    {
        const size_t length = 2 + class_ids.size() * 18;
        b.insert(b.end(), {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length)});
        for (uint8_t class_id : class_ids) {
            b.push_back(class_id);
            b.push_back(1);  // one code of length 1
            b.insert(b.end(), 15, 0);
            b.push_back(0);  // its symbol
        }
        return *this;
    }
    // `selectors`: DC table id in the high nibble, AC table id in the low one.
    JpegBuilder& scan(uint8_t selectors, uint8_t spectral_start = 0, uint8_t spectral_end = 63,
                      uint8_t approximation = 0)
    {
        b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, selectors, spectral_start, spectral_end,
                           approximation, 0x00, 0x00, 0x00});
        return *this;
    }
    Bytes end()
    {
        Bytes file = b;
        file.insert(file.end(), {0xFF, 0xD9});
        return file;
    }
};

class ScanTables : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ScanTables, RefusesAScanNeedingATableNotDefinedBeforeIt)
{
    const GuardCase& c = GetParam();
    const char* fault = soil_standin::jpeg_table_fault(c.file.data(), c.file.size());
    EXPECT_STREQ(fault == nullptr ? "" : fault, c.fault == nullptr ? "" : c.fault) << c.what;
    if (c.fault != nullptr)
        expect_refused_by_loader(c.file, c.fault, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScanTables,
    ::testing::Values(
        GuardCase{"sequential, both tables defined",
                  JpegBuilder().frame(baseline).tables({0x00, 0x10}).scan(0x00).end(), nullptr},
        GuardCase{"sequential, tables 1 and 3 defined by two segments",
                  JpegBuilder().frame(baseline).tables({0x01}).tables({0x13}).scan(0x13).end(),
                  nullptr},
        GuardCase{"sequential, DC table 1 never defined",
                  JpegBuilder().frame(baseline).tables({0x00, 0x10}).scan(0x10).end(),
                  table_not_defined},
        GuardCase{"sequential, AC table 2 never defined",
                  JpegBuilder().frame(baseline).tables({0x00, 0x10}).scan(0x02).end(),
                  table_not_defined},
        GuardCase{"extended sequential frame, AC table never defined",
                  JpegBuilder().frame(0xC1).tables({0x00}).scan(0x00).end(), table_not_defined},
        GuardCase{"a table defined only after the scan that uses it",
                  JpegBuilder().frame(baseline).tables({0x00}).scan(0x00).tables({0x10}).end(),
                  table_not_defined},
        GuardCase{"a later scan whose table was defined between the scans",
                  JpegBuilder()
                      .frame(baseline)
                      .tables({0x00, 0x10})
                      .scan(0x00)
                      .tables({0x11})
                      .scan(0x01)
                      .end(),
                  nullptr},
        GuardCase{"no DHT at all", JpegBuilder().frame(baseline).scan(0x00).end(),
                  table_not_defined},
        GuardCase{"scan header cut before its table selectors, read as zeros",
                  [] {
                      Bytes b = JpegBuilder().frame(baseline).tables({0x01, 0x11}).b;
                      b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1});
                      return b;
                  }(),
                  table_not_defined},
        GuardCase{"progressive, first DC scan naming an AC table not yet defined",
                  JpegBuilder().frame(progressive).tables({0x00}).scan(0x00, 0, 0, 0x01).end(),
                  nullptr},
        GuardCase{"progressive, DC refinement scan with no table defined",
                  JpegBuilder().frame(progressive).scan(0x00, 0, 0, 0x10).end(), nullptr},
        GuardCase{"progressive, first DC scan with its DC table never defined",
                  JpegBuilder().frame(progressive).tables({0x10}).scan(0x00, 0, 0, 0x01).end(),
                  table_not_defined},
        GuardCase{"progressive, AC scan naming a DC table never defined",
                  JpegBuilder().frame(progressive).tables({0x11}).scan(0x21, 1, 5, 0x00).end(),
                  nullptr},
        GuardCase{
            "progressive, AC scan with its AC table never defined",
            JpegBuilder().frame(progressive).tables({0x00, 0x10}).scan(0x01, 1, 5, 0x00).end(),
            table_not_defined},
        GuardCase{"progressive, AC refinement scan with its AC table never defined",
                  JpegBuilder().frame(progressive).tables({0x00}).scan(0x00, 1, 63, 0x21).end(),
                  table_not_defined}));

// --- PNG data chunks longer than the file ---

Bytes fixture(const char* name)
{
    Bytes bytes;
    EXPECT_TRUE(soil_fixtures::read_bytes(soil_fixtures::fixture_path(name), bytes)) << name;
    return bytes;
}

// Where the first chunk of the given type starts (its length field).
size_t find_chunk(const Bytes& png, const char* type)
{
    for (size_t pos = 8; pos + 8 <= png.size();) {
        if (std::memcmp(png.data() + pos + 4, type, 4) == 0)
            return pos;
        const size_t length = size_t(png[pos]) << 24 | size_t(png[pos + 1]) << 16 |
                              size_t(png[pos + 2]) << 8 | png[pos + 3];
        pos += 12 + length;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

void set_length(Bytes& png, size_t chunk, uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        png[chunk + size_t(i)] = uint8_t(length >> (24 - 8 * i));
}

struct PngCase {
    const char* what;
    Bytes (*make)();
    const char* fault;
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.what; }

class PngDataChunks : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngDataChunks, RefusesAnImageDataChunkLongerThanTheFile)
{
    const PngCase& c = GetParam();
    const Bytes file = c.make();
    ASSERT_TRUE(soil_standin::looks_like_png(file.data(), file.size())) << c.what;
    const char* fault = soil_standin::png_data_fault(file.data(), file.size());
    EXPECT_STREQ(fault == nullptr ? "" : fault, c.fault == nullptr ? "" : c.fault) << c.what;
    if (c.fault != nullptr)
        expect_refused_by_loader(file, c.fault, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngDataChunks,
    ::testing::Values(PngCase{"a whole picture", [] { return fixture("colour.png"); }, nullptr},
                      PngCase{"IDAT claiming 2 GB",
                              [] {
                                  Bytes png = fixture("colour.png");
                                  set_length(png, find_chunk(png, "IDAT"), 0x7A000000);
                                  return png;
                              },
                              "outofdata"},
                      PngCase{"IDAT one byte longer than the rest of the file",
                              [] {
                                  Bytes png = fixture("colour.png");
                                  const size_t idat = find_chunk(png, "IDAT");
                                  set_length(png, idat, uint32_t(png.size() - idat - 8 + 1));
                                  return png;
                              },
                              "outofdata"},
                      PngCase{"file cut right after the IDAT data, its CRC missing",
                              [] {
                                  Bytes png = fixture("colour.png");
                                  const size_t idat = find_chunk(png, "IDAT");
                                  const size_t length = size_t(png[idat + 2]) << 8 | png[idat + 3];
                                  png.resize(idat + 8 + length);
                                  return png;
                              },
                              nullptr},
                      PngCase{
                          "a lying chunk after IEND",
                          [] {
                              Bytes png = fixture("colour.png");
                              png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T'});
                              return png;
                          },
                          nullptr}));

// --- State the decoders read without the file having set it ---

// The file's pixels as RGB, empty when it is refused.
Bytes decode_rgb(const Bytes& file)
{
    int w = 0, h = 0, ch = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &ch, SOIL_LOAD_RGB);
    Bytes rgb;
    if (pixels != nullptr)
        rgb.assign(pixels, pixels + size_t(w) * size_t(h) * 3);
    SOIL_free_image_data(pixels);
    return rgb;
}

// Fills freed heap blocks with a pattern, so a decoder that reads memory it
// never wrote sees that pattern rather than the zeros of fresh pages.
void dirty_the_heap()
{
    std::vector<void*> blocks;
    for (size_t size = 64; size <= 256 * 1024; size += size / 4 + 16) {
        void* block = std::malloc(size);
        if (block == nullptr)
            continue;
        std::memset(block, 0xA5, size);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

// The frame's component names quantisation table 3, which no DQT segment of
// the file defines: every coefficient is multiplied by zero, and the picture
// is flat mid-grey whatever was in memory before.
TEST(JpegDecoderState, AQuantisationTableNeverDefinedReadsAsZero)
{
    std::vector<uint8_t> file;
    ASSERT_TRUE(soil_fixtures::read_bytes(soil_fixtures::fixture_path("colour.jpg"), file));
    size_t frame = 0;
    while (frame + 1 < file.size() && !(file[frame] == 0xFF && file[frame + 1] == 0xC0))
        ++frame;
    ASSERT_LT(frame + 10, file.size());
    const unsigned components = file[frame + 9];
    for (unsigned c = 0; c < components; ++c)
        file[frame + 10 + 3 * c + 2] = 3;  // id, sampling, table
    for (int round = 0; round < 3; ++round) {
        dirty_the_heap();
        const Bytes rgb = decode_rgb(file);
        ASSERT_FALSE(rgb.empty()) << SOIL_last_result();
        EXPECT_EQ(size_t(std::count(rgb.begin(), rgb.end(), 128)), rgb.size()) << "round " << round;
    }
}

// Fills a large stretch of the stack below the caller with a pattern, where
// the decoder's own frames will lie next.
__attribute__((noinline)) void dirty_the_stack()
{
    volatile unsigned char area[64 * 1024];
    for (size_t i = 0; i < sizeof area; ++i)
        area[i] = 0xA5;
}

// An unencoded Radiance picture (4 pixels wide, so not run-length encoded)
// cut after its first pixel: the reader takes each pixel with one read into
// a stack buffer and ignores a short one. The missing pixels must be black,
// not whatever the stack held.
TEST(RadianceDecoderState, PixelsPastTheEndOfACutFileAreBlack)
{
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 4\n";
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), {128, 128, 128, 129});  // 1.0 in each channel
    Bytes expected(3, 255);
    expected.resize(8 * 3, 0);
    for (int round = 0; round < 3; ++round) {
        dirty_the_stack();
        EXPECT_EQ(decode_rgb(file), expected) << "round " << round;
    }
}

}  // namespace
