/*
 * Checks the rect header's 80-byte little-endian form, the rules that normalise its flags, and the
 * write-back that joins the two. Decoding and encoding pass the fields through as they are, while
 * write_back_header normalises the flags in memory and then encodes the header over the start of
 * the rect's buffer.
 */
#include "engine/found_rect.h"
#include "engine/rect_header.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

struct FlagCase {
    uint16_t in;
    uint16_t out;
};

class NormaliseFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(NormaliseFlags, GivesTheNormalisedValueAndIsIdempotent)
{
    const FlagCase c = GetParam();
    EXPECT_EQ(normalise_rect_flags(c.in), c.out);
    // Feeding the result back in must change nothing, since a header can be written back more than
    // once.
    EXPECT_EQ(normalise_rect_flags(c.out), c.out);
}

// The order of the rules shows in 0x0062: 0x40 removes 0x02 first, so 0x20 has no reason to go,
// and adding 0x1000 gives 0x1060. Dropping 0x20 first would give 0x1040.
INSTANTIATE_TEST_SUITE_P(
    Examples, NormaliseFlags,
    ::testing::Values(FlagCase{0x0042, 0x1040},  // HIDED drops PARTED_FILE
                      FlagCase{0x0022, 0x1002},  // a parted file drops FORCE
                      FlagCase{0x00A2, 0x10A0},  // PATCH drops PARTED_FILE and keeps FORCE
                      FlagCase{0x0062, 0x1060},  // PARTED_FILE gone first, so FORCE stays
                      FlagCase{0x0000, 0x1000},
                      FlagCase{0x0F0D, 0x1F0D},  // reserved and cipher bits pass unchanged
                      FlagCase{0xFFFF, 0xFFFD}));

// Byte i holds i + 1, so a field read from a wrong offset or in the wrong byte order gives a
// different number. The magic then replaces the first nine bytes.
std::array<uint8_t, 80> sample_header_bytes()
{
    std::array<uint8_t, 80> b{};
    std::iota(b.begin(), b.end(), uint8_t{1});
    std::copy(rect_magic.begin(), rect_magic.end(), b.begin());
    return b;
}

TEST(RectHeader, DecodesLittleEndianFieldsAtTheirOffsets)
{
    auto b = sample_header_bytes();
    const RectHeader h = decode_rect_header(b.data());
    EXPECT_EQ(h.magic, rect_magic);
    EXPECT_EQ(h.reserved_9, 10);
    // Bytes 10 and 11 hold 0x0B and 0x0C, and the lower address is the low byte.
    EXPECT_EQ(h.flags, 0x0C0B);
    EXPECT_EQ(h.rect_width, 0x100F0E0Du);
    EXPECT_EQ(h.rect_height, 0x14131211u);
    EXPECT_EQ(h.file_name[0], 21);
    EXPECT_EQ(h.file_name[41], 62);
    EXPECT_EQ(h.reserved_62[0], 63);
    EXPECT_EQ(h.file_size, 0x44434241u);
    EXPECT_EQ(h.stub_size, 0x48474645u);
    EXPECT_EQ(h.data_offset, 0x4C4B4A49u);
    EXPECT_EQ(h.params, 0x504F4E4Du);
}

// Covers the reserved fields as well, and shows that encoding does not normalise: the flags 0x0C0B
// come back without 0x1000.
TEST(RectHeader, EncodeReproducesTheDecodedBytes)
{
    const auto b = sample_header_bytes();
    std::array<uint8_t, 80> out{};
    encode_rect_header(decode_rect_header(b.data()), out.data());
    EXPECT_EQ(out, b);
}

TEST(RectHeader, FileNameEndsAtTheFirstZeroOrAfterFortyTwoBytes)
{
    RectHeader h;
    const std::string name = "song.xm";
    std::copy(name.begin(), name.end(), h.file_name.begin());
    EXPECT_EQ(rect_file_name(h), "song.xm");
    // All 42 bytes are used and no zero ends the name, so the reader has to stop at the field's
    // size.
    h.file_name.fill('a');
    EXPECT_EQ(rect_file_name(h), std::string(42, 'a'));
}

TEST(WriteBackHeader, NormalisesAndCopiesTheHeaderIntoTheBuffer)
{
    FoundRect rect;
    rect.header.magic = rect_magic;
    rect.header.flags = 0x0042;
    rect.header.params = 0x00030002;
    // 120 bytes leave 40 behind the header, so a write that runs too far would show at index 80.
    rect.bytes.assign(120, 0xEE);
    write_back_header(rect);
    EXPECT_EQ(rect.header.flags, 0x1040);
    const RectHeader copied = decode_rect_header(rect.bytes.data());
    EXPECT_EQ(copied.flags, 0x1040);
    EXPECT_EQ(copied.params, 0x00030002u);
    EXPECT_EQ(rect.bytes[80], 0xEE);  // nothing past the header changes
}

// With no buffer to update, the flags must stay as they were too, so that the header in memory is
// not normalised on its own.
TEST(WriteBackHeader, WithoutABufferChangesNothingNotEvenTheFlags)
{
    FoundRect rect;
    rect.header.flags = 0x0042;
    write_back_header(rect);
    EXPECT_EQ(rect.header.flags, 0x0042);
    EXPECT_TRUE(rect.bytes.empty());
}

}  // namespace
