/*
 * Covers the step from a payload to a finished picture: choosing width and height, then writing an
 * 80-byte header, the stored bytes and white filler into one RGB buffer. The size search is tested
 * on its own with the header added by hand, and again through the full build, where the payload
 * analysis runs first. Log lines are compared as text because they expose the intermediate sizes.
 * Refusals come in two kinds, bad arguments without any output and payloads too large with a line
 * naming the dimensions.
 */
#include "encoder/rect_layout.h"

#include "tests/engine/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct DimensionCase {
    const char* what;
    uint32_t payload;  // bytes after analysis
    uint32_t max_width, max_height;
    bool fits;
    uint32_t width, height;
};

TEST(RectDimensions, GiveTheLayoutsNumbers)
{
    // A picture holds width * height * 3 bytes, 80 of them header. The smallest, 27 x 2, has 162
    // bytes and so takes 82 of payload; 83 need 163 and move to 28 x 2 with 168. The maximum of
    // 100 x 100 has 30000 bytes and takes 29920. For the low 30 x 3 maximum the capacity is 270 -
    // 80 = 190, so 191 is refused.
    const DimensionCase cases[] = {
        {"worked example", 1000, 100, 100, true, 33, 11},
        {"one byte", 1, 100, 100, true, 27, 2},
        {"82 bytes still the smallest", 82, 100, 100, true, 27, 2},
        {"83 bytes grow", 83, 100, 100, true, 28, 2},
        {"100 bytes raised to 27 wide", 100, 100, 100, true, 27, 3},
        {"exactly the maximal picture", 29920, 100, 100, true, 100, 100},
        {"one byte over the maximal picture", 29921, 100, 100, false, 101, 100},
        {"narrow maximum grows the height alone", 2000, 30, 1000, true, 29, 24},
        // The width reaches its maximum in the step where 30 x 3 already
        // holds the 262 bytes: the height stays at its maximum.
        {"fits a low maximal picture", 182, 30, 3, true, 30, 3},
        {"one byte over a low maximal picture", 191, 30, 3, false, 27, 4},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        // The second argument is the full byte count, header included, unlike build_rect, which
        // takes the payload size alone.
        const auto d = rect_dimensions("f", uint64_t{c.payload} + 80, c.max_width, c.max_height);
        ASSERT_EQ(d.has_value(), c.fits) << c.what;
        const std::string finals =
            "f: finals dimensions " + std::to_string(c.width) + "x" + std::to_string(c.height);
        // The final dimensions are logged even when they exceed the maximum, so refused cases can
        // be checked too. A new capture in each pass keeps the previous case's line out of the
        // search.
        EXPECT_NE(capture.text().find(finals), std::string::npos) << c.what << capture.text();
        if (d) {
            EXPECT_EQ(d->width, c.width) << c.what;
            EXPECT_EQ(d->height, c.height) << c.what;
            EXPECT_GE(uint64_t{d->width} * d->height * 3, uint64_t{c.payload} + 80) << c.what;
        }
    }
}

TEST(RectDimensions, WorkedExampleLogsEachStep)
{
    LogCapture capture;
    const Bytes payload(1000, 0x5A);
    const auto rect = build_rect("f.bin", payload.data(), 1000, 100, 100, 0);
    ASSERT_TRUE(rect);
    // The total is 1000 + 80 = 1080 bytes. The square of 33 covers it with 1089, and 33 x 11
    // pixels of three bytes also give 1089, so 9 bytes or 3 pixels remain as filler.
    EXPECT_EQ(capture.text(),
              "Stub detected : 0 original size : 1000 reduced to : 1000 \n"
              "f.bin: squarred dimensions 33x33\n"
              "f.bin: base image dimensions 36x11\n"
              "f.bin: finals dimensions 33x11\n"
              "f.bin: fill 9 image end bytes with 3 blancks\n");
}

TEST(RectDimensions, OneBytePayloadAndTheRefusalLine)
{
    LogCapture capture;
    const uint8_t one = 7;
    EXPECT_TRUE(build_rect("a", &one, 1, 100, 100, 0));
    // One byte and the header make 81, and 27 x 2 pixels hold 162, which leaves 81 bytes or 27
    // pixels to fill.
    EXPECT_EQ(capture.text(),
              "Stub detected : 0 original size : 1 reduced to : 1 \n"
              "a: squarred dimensions 9x10\n"
              "a: base image dimensions 27x2\n"
              "a: finals dimensions 27x2\n"
              "a: fill 81 image end bytes with 27 blancks\n");

    capture.clear();
    const Bytes big(29921, 1);
    EXPECT_FALSE(build_rect("b", big.data(), 29921, 100, 100, 0));
    const std::string& log = capture.text();
    EXPECT_NE(log.find("b: finals dimensions 101x100\n"
                       "b: unable to create with thoses dimensions increase dimensions 101x100\n"),
              std::string::npos)
        << log;
}

TEST(BuildRect, RefusesArgumentsWithoutALogLine)
{
    const Bytes payload(100, 1);
    LogCapture capture;
    // A width of 26 is one below the minimum of 27. The empty log also shows that these checks
    // come before the analysis, which would write its stub line even for a payload without
    // trailing zeros.
    EXPECT_FALSE(build_rect("x", payload.data(), 100, 26, 100, 0));
    EXPECT_FALSE(build_rect(nullptr, payload.data(), 100, 100, 100, 0));
    EXPECT_FALSE(build_rect("x", nullptr, 100, 100, 100, 0));
    EXPECT_FALSE(build_rect("x", payload.data(), 0, 100, 100, 0));
    EXPECT_FALSE(build_rect("x", payload.data(), 100, 27, 1, 0));  // 100 > 27 * 3 * 1
    EXPECT_EQ(capture.text(), "");
}

// Found by fuzzing the round trip: extraction refuses a patch of 2 stored
// bytes or fewer, so such a file went into pictures and never came back.
TEST(BuildRect, RefusesAPatchTooShortForTheApplier)
{
    struct Case {
        const char* what;
        Bytes file;
        uint16_t flags;
        bool built;
    };
    // What counts is the number of bytes left after the five of the signature, and it must be
    // above 2. Trailing zeros of a patch are kept and count: "ab" and a zero make 3 and pass, two
    // zeros alone make 2 and fail. Under FORCE the signature stays, so six bytes are stored and
    // pass.
    const Case cases[] = {
        {"signature and one byte", {'P', 'A', 'T', 'C', 'H', '0'}, 0, false},
        {"signature and two bytes", {'P', 'A', 'T', 'C', 'H', 'a', 'b'}, 0, false},
        {"signature and two zeros", {'P', 'A', 'T', 'C', 'H', 0, 0}, 0, false},
        {"zeros kept behind two bytes", {'P', 'A', 'T', 'C', 'H', 'a', 'b', 0}, 0, true},
        {"signature and EOF", {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}, 0, true},
        {"kept whole under FORCE", {'P', 'A', 'T', 'C', 'H', '0'}, FORCE, true},
    };
    LogCapture capture;
    for (const Case& c : cases) {
        const auto rect = build_rect("p.ips", c.file.data(), static_cast<uint32_t>(c.file.size()),
                                     100, 100, c.flags);
        EXPECT_EQ(rect != nullptr, c.built) << c.what;
        if (rect) {
            EXPECT_GT(rect->header.file_size, 2u) << c.what;
        }
    }
}

TEST(BuildRect, LaysHeaderPayloadAndWhiteFillerOut)
{
    LogCapture capture;
    Bytes payload(100, 0);
    // The values run from 1 to 100, so a shifted or swapped byte is noticed and the last byte is
    // not taken for a zero tail.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i + 1);
    const auto rect = build_rect("layout.bin", payload.data(), 100, 100, 100, 0);
    ASSERT_TRUE(rect);
    ASSERT_EQ(rect->bytes.size(), 27u * 3 * 3);
    const RectHeader h = decode_rect_header(rect->bytes.data());
    EXPECT_EQ(h.magic, rect_magic);
    EXPECT_EQ(h.flags, VERSION_1);
    EXPECT_EQ(h.rect_width, 27u);
    EXPECT_EQ(h.rect_height, 3u);
    EXPECT_EQ(rect_file_name(h), "layout.bin");
    EXPECT_EQ(h.file_size, 100u);
    EXPECT_EQ(h.stub_size, 0u);
    EXPECT_EQ(h.data_offset, 80u);
    EXPECT_EQ(h.params, 0u);
    EXPECT_EQ(h.reserved_9, 0);
    EXPECT_EQ(Bytes(rect->bytes.begin() + 80, rect->bytes.begin() + 180), payload);
    // The picture has 27 * 3 * 3 = 243 bytes. Header and payload take 80 + 100 = 180 of them, and
    // the other 63 must be 0xFF, which is 21 white pixels.
    EXPECT_EQ(Bytes(rect->bytes.begin() + 180, rect->bytes.end()), Bytes(63, 0xFF));
    EXPECT_EQ(rect->column, 0u);
    EXPECT_EQ(rect->row, 0u);
    EXPECT_NE(capture.text().find("layout.bin: fill 63 image end bytes with 21 blancks\n"),
              std::string::npos);
}

TEST(BuildRect, StoresKnownHeaderIdStubAndNormalisedFlags)
{
    Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 1, 9, 'E', 'O', 'F', 0, 0};
    LogCapture capture;
    const auto rect = build_rect("p.ips", patch.data(), 16, 100, 100, 0);
    ASSERT_TRUE(rect);
    const RectHeader h = decode_rect_header(rect->bytes.data());
    EXPECT_EQ(h.flags, VERSION_1 | PATCH | KNOW_HEADER);
    // The known header id sits in the upper half of params, so id 4 reads as 0x40000. Without its
    // five signature bytes the 16-byte patch stores 11, its two final zeros among them.
    EXPECT_EQ(h.params, 4u << 16);
    EXPECT_EQ(h.file_size, 11u);
    EXPECT_EQ(h.stub_size, 0u);
}

TEST(BuildRectHeader, CutsLongNamesTo42BytesWithoutTerminator)
{
    const std::string name(50, 'n');
    const RectHeader h = build_rect_header(5, 0x22, 40, 30, name.c_str(), 3, 0x10001, 80);
    EXPECT_EQ(rect_file_name(h), std::string(42, 'n'));
    EXPECT_EQ(h.flags, 0x22);
    EXPECT_EQ(h.params, 0x10001u);
    EXPECT_EQ(h.stub_size, 3u);
    uint8_t bytes[80];
    encode_rect_header(h, bytes);
    // A name that fills the field ends at byte 61 with no zero inside the field, so a reader must
    // stop after 42 bytes instead of searching for a terminator.
    EXPECT_EQ(bytes[61], 'n');
    EXPECT_EQ(bytes[62], 0);
    EXPECT_EQ(bytes[63], 0);

    const RectHeader short_name = build_rect_header(5, 0, 40, 30, "ab", 0, 0, 80);
    EXPECT_EQ(short_name.file_name[2], 0);
    EXPECT_EQ(short_name.file_name[41], 0);
}

}  // namespace
