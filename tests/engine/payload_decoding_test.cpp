/*
 * Checks the two steps that turn a found rect's stored payload back into plain bytes: gathering it
 * from the low bits of a cover, then deciphering it. The tests build a rect from a RectSpec and
 * look at what a call did to the payload at offset 80 and to both copies of the header, the
 * decoded rect.header and the raw bytes in front of the payload. Unhiding updates both copies,
 * while deciphering clears its flag in rect.header alone. Unhiding has to come first, because the
 * cipher steps leave a rect alone while HIDED is set.
 */
#include "engine/payload_decoding.h"

#include "engine/key_stream.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/rect_fixture.h"

#include <gtest/gtest.h>

namespace {

// Compared byte for byte, so the spelling counts. A wrong bits count logs it; the other refusals
// log nothing.
const char* const bad_bits_line =
    "Unable to 'unhide' the image : param invalid or program version obselete\n";

// file_size is set by hand to the plain length, because spec.payload holds the spread form, 8 /
// bits times as long, whose length make_header would store otherwise. The rect has 40 * 40 * 3 =
// 4800 bytes, room for the 2048 that 256 payload bytes take at 1 bit.
RectSpec hidden_spec(const std::vector<uint8_t>& payload, uint32_t bits,
                     const std::vector<uint8_t>& cover)
{
    RectSpec spec;
    spec.flags = VERSION_1 | HIDED | KNOW_HEADER;
    // The high half of params is the known-header id, here 3, and the low half the bits count;
    // unhiding clears the low half alone.
    spec.params = 0x00030000u | bits;
    spec.width = 40;
    spec.height = 40;
    spec.payload = hide_in_low_bits(payload, bits, cover);
    spec.override_file_size = true;
    spec.file_size = static_cast<uint32_t>(payload.size());
    return spec;
}

TEST(UnhidePayload, GathersTheExampleBitsLowestFirst)
{
    RectSpec spec;
    spec.flags = VERSION_1 | HIDED;
    spec.params = 2;
    // The low two bits are 01, 11, 00 and 10. Placed from the bottom up they give 1 + 12 + 0 + 128
    // = 141, which is 0x8D.
    spec.payload = {0xFD, 0x17, 0x80, 0x42};
    spec.override_file_size = true;
    spec.file_size = 1;
    FoundRect rect = make_found_rect(spec);
    EXPECT_EQ(unhide_payload(&rect).count, 2u);
    EXPECT_EQ(rect.bytes[80], 0x8D);
}

TEST(UnhidePayload, RestoresThePayloadForEveryBitsCountAndWritesTheHeaderBack)
{
    // 37 is odd, so i * 37 + 11 modulo 256 takes each of the 256 byte values once.
    std::vector<uint8_t> payload;
    for (int i = 0; i < 256; ++i)
        payload.push_back(static_cast<uint8_t>(i * 37 + 11));
    // 2048 bytes are what 256 payload bytes need at 1 bit; at 2 and 4 bits the payload ends
    // earlier in the cover.
    std::vector<uint8_t> cover(2048);
    for (size_t i = 0; i < cover.size(); ++i)
        cover[i] = static_cast<uint8_t>(i * 91 + 3);
    for (uint32_t bits : {1u, 2u, 4u}) {
        FoundRect rect = make_found_rect(hidden_spec(payload, bits, cover));
        LogCapture log;
        EXPECT_EQ(unhide_payload(&rect).count, bits);
        EXPECT_EQ(log.text(), "");
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), rect.bytes.begin() + 80)) << bits;
        const RectHeader stored = decode_rect_header(rect.bytes.data());
        EXPECT_EQ(stored.flags, VERSION_1 | KNOW_HEADER);
        EXPECT_EQ(stored.params, 0x00030000u);  // the known-header id stays
        EXPECT_EQ(rect.header.flags, stored.flags);
        EXPECT_EQ(unhide_payload(&rect).result, EngineResult::not_qualified);  // it runs once
    }
}

TEST(UnhidePayload, AnEmptyPayloadStillClearsTheFlagAndTheBits)
{
    FoundRect rect = make_found_rect(hidden_spec({}, 4, {}));
    EXPECT_EQ(unhide_payload(&rect).count, 4u);
    EXPECT_EQ(decode_rect_header(rect.bytes.data()).params, 0x00030000u);
    EXPECT_EQ(rect.header.flags & HIDED, 0);
}

struct RefusalCase {
    const char* what;
    uint16_t flags;
    uint32_t params;
    uint32_t file_size;
    EngineResult result;
    bool logs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. A failure then shows the label instead of the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class UnhideRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(UnhideRefusal, LeavesTheRectUnchanged)
{
    const RefusalCase c = GetParam();
    RectSpec spec;
    spec.flags = c.flags;
    spec.params = c.params;
    spec.width = 40;
    spec.height = 4;  // 480 bytes, 400 of them behind the header
    spec.payload.assign(400, 0x33);
    spec.override_file_size = true;
    spec.file_size = c.file_size;
    FoundRect rect = make_found_rect(spec);
    // unhide_payload works in place, so the state to compare with is copied first.
    const FoundRect before = rect;
    LogCapture log;
    EXPECT_EQ(unhide_payload(&rect).result, c.result) << c.what;
    EXPECT_EQ(log.text(), c.logs ? bad_bits_line : "") << c.what;
    EXPECT_EQ(rect.bytes, before.bytes) << c.what;
    EXPECT_EQ(rect.header.flags, before.header.flags) << c.what;
}

// Of the bit counts, 0, 3, 5 and 8 are refused with the log line. The last two cases have a valid
// count but a bad length: 201 bytes at 4 bits need 402 of the 400 stream bytes, and 0x20000000 * 8
// is 2^32, which is 0 in 32 bits and would pass a check made in that width.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnhideRefusal,
    ::testing::Values(
        RefusalCase{"HIDED clear", VERSION_1, 2, 10, EngineResult::not_qualified, false},
        RefusalCase{"HIDED with PARTED_FILE", VERSION_1 | HIDED | PARTED_FILE, 2, 10,
                    EngineResult::not_qualified, false},
        RefusalCase{"0 bits", VERSION_1 | HIDED, 0, 10, EngineResult::malformed, true},
        RefusalCase{"3 bits", VERSION_1 | HIDED, 3, 10, EngineResult::malformed, true},
        RefusalCase{"5 bits", VERSION_1 | HIDED, 5, 10, EngineResult::malformed, true},
        RefusalCase{"8 bits", VERSION_1 | HIDED, 8, 10, EngineResult::malformed, true},
        RefusalCase{"hidden form one byte too long", VERSION_1 | HIDED, 4, 201,
                    EngineResult::malformed, false},
        RefusalCase{"hidden form wraps 32 bits", VERSION_1 | HIDED, 1, 0x20000000u,
                    EngineResult::malformed, false}));

TEST(UnhidePayload, HiddenFormThatJustFitsIsAccepted)
{
    RectSpec spec;
    spec.flags = VERSION_1 | HIDED;
    spec.params = 4;
    spec.width = 40;
    spec.height = 4;
    spec.override_file_size = true;
    spec.file_size = 200;  // 400 stream bytes behind the header
    FoundRect rect = make_found_rect(spec);
    EXPECT_EQ(unhide_payload(&rect).count, 4u);
}

TEST(UnhidePayload, RefusesAMissingRectOrBuffer)
{
    EXPECT_EQ(unhide_payload(nullptr).result, EngineResult::missing_input);
    FoundRect empty;
    // Flag and bits count are valid, so the missing buffer is the reason left for a refusal.
    empty.header.flags = HIDED;
    empty.header.params = 2;
    EXPECT_EQ(unhide_payload(&empty).result, EngineResult::missing_input);
}

// The key stream is state shared between calls, so it is seeded directly before enciphering. Only
// the payload is enciphered; make_found_rect adds the header in the clear.
FoundRect crypted_rect(uint16_t cipher_flag, const std::vector<uint8_t>& plain, const char* key)
{
    RectSpec spec;
    spec.flags = VERSION_1 | cipher_flag;
    spec.payload = plain;
    key_stream_seed(key);
    encipher_bytes(spec.payload.data(), static_cast<uint32_t>(spec.payload.size()));
    return make_found_rect(spec);
}

// Three ranges are compared: the payload, the 80 header bytes before it and the filler after it. A
// step that ran over either end of the payload would fail here.
TEST(Decipher, PasswordStepRestoresThePayloadOnlyAndClearsCryptedInMemory)
{
    const std::vector<uint8_t> plain = bytes_of("the payload, longer than the key");
    FoundRect rect = crypted_rect(CRYPTED, plain, "secret");
    const std::vector<uint8_t> stored = rect.bytes;
    decipher_with_password(&rect, "secret");
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), rect.bytes.begin() + 80));
    EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 80, rect.bytes.begin()));
    EXPECT_TRUE(std::equal(stored.begin() + 80 + plain.size(), stored.end(),
                           rect.bytes.begin() + 80 + plain.size()));
    EXPECT_EQ(rect.header.flags, VERSION_1);
    EXPECT_EQ(decode_rect_header(rect.bytes.data()).flags, VERSION_1 | CRYPTED);  // no write-back
}

TEST(Decipher, HomeKeyStepUsesTheBuiltInKey)
{
    const std::vector<uint8_t> plain = bytes_of("under the home key");
    FoundRect rect = crypted_rect(KR404_CRYPTED, plain, home_key());
    decipher_with_home_key(&rect);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), rect.bytes.begin() + 80));
    EXPECT_EQ(rect.header.flags, VERSION_1);
}

TEST(Decipher, AnEmptyPasswordChangesNoByteButClearsTheFlag)
{
    FoundRect rect = crypted_rect(CRYPTED, bytes_of("abc"), "");
    const std::vector<uint8_t> stored = rect.bytes;
    decipher_with_password(&rect, "");
    EXPECT_EQ(rect.bytes, stored);
    EXPECT_EQ(rect.header.flags, VERSION_1);
}

TEST(Decipher, StepsWaitUntilTheRectIsUnhiddenAndIgnoreOtherFlags)
{
    struct Case {
        uint16_t flags;
        bool password_step;
    } cases[] = {
        {VERSION_1 | CRYPTED | HIDED, true},
        {VERSION_1 | KR404_CRYPTED | HIDED, false},
        {VERSION_1 | KR404_CRYPTED, true},  // the password step needs CRYPTED
        {VERSION_1 | CRYPTED, false},       // the home-key step needs KR404_CRYPTED
    };
    for (const Case& c : cases) {
        RectSpec spec;
        spec.flags = c.flags;
        spec.payload = bytes_of("unchanged");
        FoundRect rect = make_found_rect(spec);
        if (c.password_step)
            decipher_with_password(&rect, "key");
        else
            decipher_with_home_key(&rect);
        // make_found_rect gives the same bytes for the same spec, so a second build serves as the
        // untouched copy.
        EXPECT_EQ(rect.bytes, make_found_rect(spec).bytes) << c.flags;
        EXPECT_EQ(rect.header.flags, c.flags);
    }
    // These return nothing to compare; the test passes if they come back from a null rect.
    decipher_with_password(nullptr, "key");
    decipher_with_home_key(nullptr);
}

}  // namespace
