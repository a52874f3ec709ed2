/*
 * Checks a repeating key stream whose position is kept between calls: seeding puts it at the first
 * key byte, enciphering subtracts the current key byte and moves on, and deciphering adds it back.
 * The key's terminating zero takes part in the cycle, so a key of length L repeats after L + 1
 * bytes. Since the position carries over from call to call, the tests seed or reset before they
 * read the stream.
 */
#include "engine/key_stream.h"

#include "home_key_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> bytes_of(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

TEST(KeyStream, EnciphersBySubtractingAndWrapsBothWays)
{
    key_stream_seed("\x05\xF0");
    EXPECT_EQ(encipher_byte(0x03), 0xFE);  // 3 - 5 wraps below zero
    EXPECT_EQ(encipher_byte(0x20), 0x30);  // 0x20 - 0xF0 wraps
    EXPECT_EQ(encipher_byte(0x77), 0x77);  // the terminator's zero key byte
    EXPECT_EQ(encipher_byte(0x03), 0xFE);  // period is length + 1
    // Deciphering must start where enciphering did, hence the second seed: 0xFE + 0x05 = 0x103 is
    // cut to 0x03, and 0x30 + 0xF0 = 0x120 to 0x20.
    key_stream_seed("\x05\xF0");
    EXPECT_EQ(decipher_byte(0xFE), 0x03);
    EXPECT_EQ(decipher_byte(0x30), 0x20);
}

TEST(KeyStream, BytesMeetingTheZeroKeyBytePassUnchanged)
{
    const char* key = "abc";  // L = 3: positions 3, 7, 11 meet the zero
    std::vector<uint8_t> data(16, 0x41);
    key_stream_seed(key);
    encipher_bytes(data.data(), static_cast<uint32_t>(data.size()));
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 4 == 3)
            EXPECT_EQ(data[i], 0x41) << i;
        else
            EXPECT_NE(data[i], 0x41) << i;
    }
}

TEST(KeyStream, EmptyKeyLeavesEveryByteUnchanged)
{
    std::vector<uint8_t> data = bytes_of("unchanged");
    // An empty key leaves just the terminator, a cycle of one zero byte, so the subtraction
    // changes nothing.
    key_stream_seed("");
    encipher_bytes(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(data, bytes_of("unchanged"));
}

TEST(KeyStream, SplitRunsEqualOneRunAndDecipherRestores)
{
    std::vector<uint8_t> plain(15);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 37 + 1);

    std::vector<uint8_t> whole = plain;
    key_stream_seed("Passw0rd");
    encipher_bytes(whole.data(), 15);

    // The key has 8 characters, so the cycle is 9 and 15 bytes run past its end. Cutting after 4
    // and 14 bytes shows that bulk and single-byte calls share one position.
    std::vector<uint8_t> split = plain;
    key_stream_seed("Passw0rd");
    encipher_bytes(split.data(), 4);
    encipher_bytes(split.data() + 4, 10);
    split[14] = encipher_byte(split[14]);
    EXPECT_EQ(split, whole);

    key_stream_seed("Passw0rd");
    decipher_bytes(whole.data(), 15);
    EXPECT_EQ(whole, plain);
}

TEST(KeyStream, CountZeroDoesNotMoveAndByteDoesNotAdvance)
{
    key_stream_seed("xy");
    uint8_t unused = 0;
    encipher_bytes(&unused, 0);
    EXPECT_EQ(key_stream_byte(), 'x');
    EXPECT_EQ(key_stream_byte(), 'x');
    key_stream_advance();
    EXPECT_EQ(key_stream_byte(), 'y');
    key_stream_advance();
    EXPECT_EQ(key_stream_byte(), 0);
    key_stream_advance();
    EXPECT_EQ(key_stream_byte(), 'x');
}

TEST(KeyStream, ReseedingWithTheSameTextStartsAgain)
{
    key_stream_seed("key");
    key_stream_advance();
    key_stream_seed("key");
    EXPECT_EQ(key_stream_byte(), 'k');
}

TEST(KeyStream, ResetStateLeavesBytesUnchanged)
{
    key_stream_reset();
    EXPECT_EQ(key_stream_byte(), 0);
    EXPECT_EQ(encipher_byte(0x42), 0x42);
}

TEST(KeyStream, HomeKeyIsTheBuildsSevenCharacters)
{
    EXPECT_EQ(std::strlen(home_key()), 7u);
    EXPECT_STREQ(home_key(), gravulon_config::home_key);
    key_stream_seed_home();
    EXPECT_EQ(key_stream_byte(), static_cast<uint8_t>(home_key()[0]));
}

}  // namespace
