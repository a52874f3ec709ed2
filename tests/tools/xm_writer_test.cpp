/*
 * Checks the XM writer's output byte by byte at fixed offsets. The tests start from
 * one_pattern_module(), add cells or an instrument where needed, and pass the module to write_xm.
 * Offsets build on each other: the first pattern follows the header, an instrument follows the
 * pattern's packed cells, and sample headers and data follow the instrument. A change to the base
 * module's pattern therefore moves what the later tests look at.
 */
#include "tools/xm_writer.h"

#include <gtest/gtest.h>

namespace {

uint32_t u16_at(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t u32_at(const std::vector<uint8_t>& b, size_t at)
{
    // u16_at returns an unsigned value, so the upper half can be shifted by 16 without touching a
    // sign bit.
    return u16_at(b, at) | u16_at(b, at + 2) << 16;
}

constexpr size_t first_pattern = 336;  // 60 + the 276-byte header

// The smallest module the tests share: one empty pattern of 2 rows by 2 channels, played twice,
// and no instruments.
XmModule one_pattern_module()
{
    XmModule m;
    m.name = "name";
    m.channels = 2;
    m.speed = 5;
    m.tempo = 140;
    m.restart = 1;
    m.orders = {0, 0};
    m.patterns.emplace_back(2, 2);
    return m;
}

TEST(XmWriter, HeaderFieldsSitAtTheirOffsets)
{
    const std::vector<uint8_t> b = write_xm(one_pattern_module());
    EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
    EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 21), "name");
    // The name field is 20 bytes padded with spaces, so it runs from 17 to 36 and the 0x1A mark
    // follows at 37.
    EXPECT_EQ(b[21], ' ');
    EXPECT_EQ(b[37], 0x1A);
    EXPECT_EQ(u16_at(b, 58), 0x0104u);
    EXPECT_EQ(u32_at(b, 60), 276u);
    EXPECT_EQ(u16_at(b, 64), 2u);  // song length
    EXPECT_EQ(u16_at(b, 66), 1u);  // restart
    EXPECT_EQ(u16_at(b, 68), 2u);  // channels
    EXPECT_EQ(u16_at(b, 70), 1u);  // patterns
    EXPECT_EQ(u16_at(b, 72), 0u);  // instruments
    EXPECT_EQ(u16_at(b, 74), 1u);  // linear frequencies
    EXPECT_EQ(u16_at(b, 76), 5u);
    EXPECT_EQ(u16_at(b, 78), 140u);
}

TEST(XmWriter, CellsArePackedByWhatTheyHold)
{
    XmModule m = one_pattern_module();
    XmPattern& p = m.patterns[0];
    p.at(0, 0, 2) = {49, 1, 0x30, 0x0C, 0x20};  // all five: plain bytes
    p.at(0, 1, 2) = {0, 0, 0, 0x0F, 0};         // effect only: flag 0x88
    p.at(1, 0, 2) = {xm_key_off, 0, 0, 0, 0};   // note only: flag 0x81
    const std::vector<uint8_t> b = write_xm(m);
    // Cells go row by row. A flag byte has its top bit set and a low bit for each field that
    // follows; a full cell needs none, as its note is below 0x80. The untouched fourth cell is
    // just 0x80.
    const std::vector<uint8_t> expected = {49,   1,    0x30, 0x0C,       0x20,
                                           0x88, 0x0F, 0x81, xm_key_off, 0x80};
    EXPECT_EQ(u32_at(b, first_pattern), 9u);
    EXPECT_EQ(b[first_pattern + 4], 0);
    EXPECT_EQ(u16_at(b, first_pattern + 5), 2u);
    // A wrong packed size stops the test before the contents are compared.
    ASSERT_EQ(u16_at(b, first_pattern + 7), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + first_pattern + 9, b.end()), expected);
}

// One sample width with its input frames and the exact bytes expected at the end of the file.
struct SampleCase {
    const char* what;
    bool sixteen_bit;
    std::vector<int16_t> frames;
    std::vector<uint8_t> stored;  // delta-coded bytes
};

class XmWriterSamples : public testing::TestWithParam<SampleCase> {};

TEST_P(XmWriterSamples, AreStoredDeltaCodedWithSizesInBytes)
{
    const SampleCase& c = GetParam();
    XmModule m = one_pattern_module();
    XmInstrument in;
    in.name = "instrument";
    in.sample_of_note.fill(0);
    XmSample s;
    s.frames = c.frames;
    s.sixteen_bit = c.sixteen_bit;
    s.loop = XmLoop::ping_pong;
    s.loop_start = 1;
    s.loop_length = 2;
    s.relative_note = -12;
    in.samples.push_back(s);
    m.instruments.push_back(in);
    const std::vector<uint8_t> b = write_xm(m);

    // An empty cell packs to one byte, so the 9-byte pattern header is followed by 4 bytes and the
    // instrument starts at 349.
    const size_t ins = first_pattern + 9 + 4;  // the pattern: 4 empty cells
    ASSERT_EQ(u32_at(b, ins), 263u);
    EXPECT_EQ(u16_at(b, ins + 27), 1u);
    EXPECT_EQ(u32_at(b, ins + 29), 40u);
    const size_t sh = ins + 263;
    // Lengths and loop points are set in frames but stored in bytes, so the 16-bit case doubles
    // them: a loop of 2 frames is stored as 4.
    const uint32_t width = c.sixteen_bit ? 2 : 1;
    EXPECT_EQ(u32_at(b, sh), c.frames.size() * width);
    EXPECT_EQ(u32_at(b, sh + 4), 1 * width);
    EXPECT_EQ(u32_at(b, sh + 8), 2 * width);
    // 0x02 is the ping-pong loop and 0x10 marks 16-bit data.
    EXPECT_EQ(b[sh + 14], c.sixteen_bit ? 0x12 : 0x02);
    EXPECT_EQ(int8_t(b[sh + 16]), -12);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + sh + 40, b.end()), c.stored);
}

// Each value is the difference from the frame before, starting from 0 and wrapping at the sample's
// width. In 8 bits, 10 to -10 is -20, stored as 0xEC, and 127 to -128 is -255, which wraps to
// 0x01. The 16-bit differences are stored low byte first: -2000 is 0xF830, so 0x30, 0xF8.
INSTANTIATE_TEST_SUITE_P(
    Widths, XmWriterSamples,
    testing::Values(SampleCase{"8-bit", false, {10, -10, 127, -128}, {10, 0xEC, 0x89, 0x01}},
                    SampleCase{"16-bit",
                               true,
                               {1000, -1000, 32767, -32768},
                               {0xE8, 0x03, 0x30, 0xF8, 0xE7, 0x83, 0x01, 0x00}}),
    [](const testing::TestParamInfo<SampleCase>& i) {
        // Test names may not contain a hyphen, so "8-bit" cannot serve here.
        return std::string(i.param.sixteen_bit ? "Sixteen" : "Eight");
    });

TEST(XmWriter, InstrumentWithoutSamplesHasTheShortHeader)
{
    XmModule m = one_pattern_module();
    m.instruments.emplace_back();
    const std::vector<uint8_t> b = write_xm(m);
    const size_t ins = first_pattern + 9 + 4;
    // 29 bytes end right after the sample count; the sample header size and note table are left
    // out, and nothing follows.
    EXPECT_EQ(u32_at(b, ins), 29u);
    EXPECT_EQ(b.size(), ins + 29);
}

}  // namespace
