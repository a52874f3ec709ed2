// The DDS reader never trusts its header: sizes that lie, mipmap counts that
// cannot be, truncated data and formats it does not know are refused with a
// reason before any pixel is read; the uncompressed layouts the header's
// masks describe are decoded through those masks.
#include "platform/soil/SOIL.h"
#include "tests/soil/dds_builder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using dds_builder::Header;
using Bytes = std::vector<uint8_t>;

// One file to refuse, with the exact text SOIL_last_result must then give.
struct HostileCase {
    const char* name;
    Bytes file;
    const char* reason;
};

// The header's size and the amount of data are set independently, so a case can claim more than it
// carries. DXT1 stores each 4 x 4 block in 8 bytes, and partial blocks count as whole ones.
Bytes dxt1_file(uint32_t w, uint32_t h, size_t data_bytes)
{
    return dds_builder::file(dds_builder::dxt(w, h, '1'), Bytes(data_bytes, 0x55));
}

Bytes with(Header h, size_t data_bytes) { return dds_builder::file(h, Bytes(data_bytes, 0x55)); }

// Sets the mipmap capability bit in caps1 and the count. An 8 x 8 picture has four levels (8, 4,
// 2, 1), which take 32 + 8 + 8 + 8 = 56 bytes in DXT1.
Header mipmapped(uint32_t w, uint32_t h, uint32_t count)
{
    Header header = dds_builder::dxt(w, h, '1');
    header.caps1 |= 0x400000;
    header.mip_count = count;
    return header;
}

// 0x200 marks a cube map and 0xFC00 sets all six face bits, so the data must hold six pictures.
Header cube(uint32_t side)
{
    Header header = dds_builder::dxt(side, side, '1');
    header.caps2 = 0x200 | 0xFC00;
    return header;
}

// A 2 x 2 uncompressed picture. A nonzero alpha mask also sets the alpha flag through bgr, while
// the bit count is replaced by the caller's, even with a value the masks do not fit.
Header masked(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    Header header = dds_builder::bgr(2, 2, a != 0);
    header.pf_bit_count = bits;
    header.masks[0] = r;
    header.masks[1] = g;
    header.masks[2] = b;
    header.masks[3] = a;
    return header;
}

// Starts from a valid 4 x 4 DXT1 header, so the changed field alone is the reason for refusal.
// Lambdas passed here must capture nothing, or they would not convert to the function pointer.
Header broken(void (*change)(Header&))
{
    Header header = dds_builder::dxt(4, 4, '1');
    change(header);
    return header;
}

const char* const too_small = "DDS file was too small for expected image data";
const char* const too_large = "DDS picture is too large";
const char* const unknown_header = "Failed to read a known DDS header";
// Expected when a mask has a gap, reaches past the pixel's bits, or is zero while other colours
// have one. All masks at zero is a different case, which masked_cases expects to decode.
const char* const bad_masks = "DDS pixel masks are not usable";

std::vector<HostileCase> hostile_cases()
{
    // The full file would be 128 + 8 = 136 bytes; cutting it to 100 ends it inside the header.
    Bytes cut_header = dxt1_file(4, 4, 8);
    cut_header.resize(100);
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would pass as tiny. 32768 x 16384 at
    // four bytes a pixel is 2^31, one more than a signed 32-bit int holds. A 7 x 5 picture rounds
    // up to 2 x 2 blocks, or 32 bytes, so 31 is one short. Five levels for 8 x 8 come with 64
    // bytes, enough for an extra block, so the count itself must be refused.
    return {
        {"header_cut_short", cut_header, "DDS file was too small to contain the DDS header"},
        {"no_width", dxt1_file(0, 4, 8), "DDS picture has no pixels"},
        {"no_height", dxt1_file(4, 0, 8), "DDS picture has no pixels"},
        {"largest_sizes", dxt1_file(0xFFFFFFFF, 0xFFFFFFFF, 64), too_large},
        {"product_wraps_32_bits", dxt1_file(65536, 65536, 64), too_large},
        {"just_over_2_gib", dxt1_file(32768, 16384, 64), too_large},
        {"width_lies", dxt1_file(64, 64, 4 * 8), too_small},
        {"data_one_byte_short", dxt1_file(7, 5, 4 * 8 - 1), too_small},
        {"no_data", dxt1_file(4, 4, 0), too_small},
        {"mip_count_huge", with(mipmapped(8, 8, 0xFFFFFFFF), 56),
         "DDS mipmap count is larger than the picture allows"},
        {"mip_count_one_too_many", with(mipmapped(8, 8, 5), 64),
         "DDS mipmap count is larger than the picture allows"},
        {"cube_missing_last_face", with(cube(4), 5 * 8), too_small},
        {"mipmapped_cube_short",
         with(
             [] {
                 // Six faces of 56 bytes need 336. The data stops at 311, one byte before the end
                 // of the last face's 32-byte top level.
                 Header h = cube(8);
                 h.caps1 |= 0x400000;
                 h.mip_count = 4;
                 return h;
             }(),
             5 * 56 + 31),
         too_small},
        {"fourcc_not_dxt",
         with(broken([](Header& h) { h.pf_fourcc = dds_builder::fourcc('A', 'T', 'I', '2'); }), 16),
         "DDS compression is not DXT1 to DXT5"},
        {"fourcc_ending_in_a_dxt_digit",
         with(broken([](Header& h) { h.pf_fourcc = dds_builder::fourcc('X', 'Y', 'Z', '1'); }), 16),
         "DDS compression is not DXT1 to DXT5"},
        {"pixel_format_size", with(broken([](Header& h) { h.pf_size = 31; }), 8), unknown_header},
        {"no_texture_capability", with(broken([](Header& h) { h.caps1 = 0; }), 8), unknown_header},
        {"required_flags_missing", with(broken([](Header& h) { h.flags = 0x1; }), 8),
         unknown_header},
        {"neither_fourcc_nor_rgb", with(broken([](Header& h) { h.pf_flags = 0x1; }), 8),
         unknown_header},
        {"bit_count_8", with(masked(8, 0xE0, 0x1C, 0x03, 0), 4),
         "DDS pixel size is not 16, 24 or 32 bits"},
        {"bit_count_huge", with(masked(0xFFFFFFF8, 0xFF0000, 0xFF00, 0xFF, 0), 4),
         "DDS pixel size is not 16, 24 or 32 bits"},
        {"mask_with_a_gap", with(masked(32, 0x00F0F000, 0xFF00, 0xFF, 0), 16), bad_masks},
        {"mask_beyond_pixel", with(masked(24, 0xFF000000, 0xFF00, 0xFF, 0), 12), bad_masks},
        {"no_blue_mask", with(masked(16, 0xF800, 0x07E0, 0, 0), 8), bad_masks},
        {"uncompressed_cut_short", with(masked(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 15),
         too_small},
    };
}

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileDds : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDds, IsRefusedWithItsReason)
{
    const HostileCase& c = GetParam();
    // The -1 lets the test see that a refused load leaves the width untouched.
    int w = -1, h = -1, ch = -1;
    unsigned char* pixels =
        SOIL_load_image_from_memory(c.file.data(), int(c.file.size()), &w, &h, &ch, 0);
    EXPECT_EQ(pixels, nullptr);
    SOIL_free_image_data(pixels);
    EXPECT_STREQ(SOIL_last_result(), c.reason);
    EXPECT_EQ(w, -1);
}

INSTANTIATE_TEST_SUITE_P(Headers, HostileDds, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

struct MaskedCase {
    const char* name;
    Header header;
    Bytes data;  // 2 x 2 pixels
    int channels;
    Bytes pixels;  // expected, forced to the picture's own layout
};

std::vector<MaskedCase> masked_cases()
{
    // Red is in the lowest byte, so the file bytes are already in output order. With no alpha
    // mask, the fourth byte (99) must be dropped.
    Header rgbx = masked(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
    rgbx.pf_flags = 0x40;
    // Narrow fields are scaled to 0 to 255. The last r5g6b5 pixel, bytes 0x10 0x84, is 0x8410: red
    // 16 of 31 gives 132, green 32 of 63 gives 130, blue 16 of 31 gives 132. In a1r5g5b5 the top
    // bit alone sets alpha to 0 or 255. With all masks at zero the bytes are taken as blue, green,
    // red, so 1, 2, 3 comes out as 3, 2, 1.
    return {
        {"r5g6b5",
         masked(16, 0xF800, 0x07E0, 0x001F, 0),
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84},
         3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 132, 130, 132}},
        {"a1r5g5b5",
         masked(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
         {0x00, 0xFC, 0x1F, 0x00, 0xE0, 0x83, 0x00, 0x00},
         4,
         {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0, 0, 0}},
        {"r8g8b8x8_no_alpha_flag",
         rgbx,
         {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99},
         3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"a8b8g8r8",
         masked(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000),
         {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 10, 11, 12, 255},
         4,
         {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 10, 11, 12, 255}},
        {"b8g8r8_masks_left_at_zero",
         masked(24, 0, 0, 0, 0),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         3,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
    };
}

void PrintTo(const MaskedCase& c, std::ostream* os) { *os << c.name; }

class MaskedDds : public ::testing::TestWithParam<MaskedCase> {};

TEST_P(MaskedDds, DecodesThroughItsMasks)
{
    const MaskedCase& c = GetParam();
    const Bytes file = dds_builder::file(c.header, c.data);
    int w = 0, h = 0, ch = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &ch, c.channels);
    ASSERT_NE(pixels, nullptr) << SOIL_last_result();
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(ch, c.channels);
    // The buffer carries no length; the expected size, 4 pixels times the channels, sets how much
    // is read.
    EXPECT_EQ(Bytes(pixels, pixels + c.pixels.size()), c.pixels);
    SOIL_free_image_data(pixels);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MaskedDds, ::testing::ValuesIn(masked_cases()),
                         [](const ::testing::TestParamInfo<MaskedCase>& info) {
                             return std::string(info.param.name);
                         });

// Counterpart of data_one_byte_short: the same 7 x 5 picture with all 32 bytes must load, which
// pins the size check to the exact boundary.
TEST(DdsReader, AcceptsDataThatEndsExactlyWithTheLastBlock)
{
    const Bytes file = dxt1_file(7, 5, 4 * 8);
    int w = 0, h = 0, ch = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &ch, 4);
    ASSERT_NE(pixels, nullptr) << SOIL_last_result();
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    SOIL_free_image_data(pixels);
}

}  // namespace
