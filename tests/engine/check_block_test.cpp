// The check block's bytes: what the encoder writes reads back, every length
// is held to the room it lies in, a later version's fields are skipped, and
// the checksums are XXH3-64's own values.
#include "engine/check_block.h"
#include "engine/checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

CheckBlock sample_block()
{
    CheckBlock b;
    b.payload_checksum = 0x0123456789ABCDEFull;
    b.file_checksum = 0xFEDCBA9876543210ull;
    b.file_size = 0x1'0000'0002ull;
    b.part_count = 7;
    b.name = "r\xC3\xA9sum\xC3\xA9 \xC3\xA9t\xC3\xA9.txt";
    return b;
}

TEST(CheckBlock, EncodesEveryFieldAtItsOffset)
{
    const Bytes bytes = encode_check_block(sample_block());
    ASSERT_EQ(bytes.size(), 38u + 18u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GVCK");
    EXPECT_EQ(bytes[4], 1);  // version, little-endian
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[6], 56);  // the whole block's length
    EXPECT_EQ(bytes[8], 0xEF);
    EXPECT_EQ(bytes[15], 0x01);
    EXPECT_EQ(bytes[16], 0x10);
    EXPECT_EQ(bytes[24], 0x02);
    EXPECT_EQ(bytes[28], 0x01);  // bit 32 of the file size
    EXPECT_EQ(bytes[32], 7);
    EXPECT_EQ(bytes[36], 18);  // the name's length
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.end()), sample_block().name);
}

TEST(CheckBlock, ReadsBackWhatWasWritten)
{
    for (const std::string& name : {std::string(), std::string("x"), sample_block().name}) {
        CheckBlock block = sample_block();
        block.name = name;
        const Bytes bytes = encode_check_block(block);
        const CheckBlockResult got = decode_check_block(bytes.data(), bytes.size());
        ASSERT_EQ(got.read, CheckBlockRead::valid) << name;
        EXPECT_EQ(got.block.version, 1);
        EXPECT_EQ(got.block.payload_checksum, block.payload_checksum);
        EXPECT_EQ(got.block.file_checksum, block.file_checksum);
        EXPECT_EQ(got.block.file_size, block.file_size);
        EXPECT_EQ(got.block.part_count, 7u);
        EXPECT_EQ(got.block.name, name);
    }
}

TEST(CheckBlock, ALaterVersionsFieldsAreSkipped)
{
    Bytes bytes = encode_check_block(sample_block());
    bytes[4] = 2;  // version 2 appends 5 bytes of its own
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    bytes[6] = static_cast<uint8_t>(bytes.size());
    bytes.push_back(0xAA);  // room beyond the block is not the block's
    const CheckBlockResult got = decode_check_block(bytes.data(), bytes.size());
    ASSERT_EQ(got.read, CheckBlockRead::valid);
    EXPECT_EQ(got.block.version, 2);
    EXPECT_EQ(got.block.name, sample_block().name);
    EXPECT_EQ(got.block.part_count, 7u);
}

TEST(CheckBlock, EveryLengthIsHeldToTheRoom)
{
    const Bytes good = encode_check_block(sample_block());
    struct Case {
        const char* what;
        size_t offset;  // byte to change, or the room's size with `cut`
        uint8_t value;
        bool cut;
    };
    const Case cases[] = {
        {"room shorter than the fixed fields", 37, 0, true},
        {"room shorter than the block says", 55, 0, true},
        {"length below the fixed fields", 6, 37, false},
        {"length beyond the room", 6, 57, false},
        {"name longer than the block", 36, 19, false},
        {"version 0", 4, 0, false},
        {"no part", 32, 0, false},
        {"a name that is not UTF-8", 39, 0xFF, false},
        {"a zero byte in the name", 38, 0, false},
        {"an overlong form in the name", 39, 0xC0, false},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        if (c.cut)
            bytes.resize(c.offset);
        else
            bytes[c.offset] = c.value;
        EXPECT_EQ(decode_check_block(bytes.data(), bytes.size()).read, CheckBlockRead::malformed)
            << c.what;
    }
}

TEST(CheckBlock, RoomWithoutTheMagicHoldsNoBlock)
{
    Bytes bytes = encode_check_block(sample_block());
    bytes[3] = 'X';
    EXPECT_EQ(decode_check_block(bytes.data(), bytes.size()).read, CheckBlockRead::absent);
    EXPECT_EQ(decode_check_block(bytes.data(), 3).read, CheckBlockRead::absent);
    EXPECT_EQ(decode_check_block(nullptr, 0).read, CheckBlockRead::absent);
}

TEST(CheckBlock, ARectsBlockLiesBetweenItsHeaderAndItsPayload)
{
    const Bytes block = encode_check_block(sample_block());
    FoundRect rect;
    rect.bytes.assign(80, 0);
    rect.bytes.insert(rect.bytes.end(), block.begin(), block.end());
    rect.bytes.resize(rect.bytes.size() + 30, 0xFF);
    rect.header.data_offset = 80 + static_cast<uint32_t>(block.size());
    EXPECT_EQ(read_check_block(rect).read, CheckBlockRead::valid);
    rect.header.data_offset = 80;  // the payload follows the header: no block
    EXPECT_EQ(read_check_block(rect).read, CheckBlockRead::absent);
    rect.header.data_offset = 12;
    EXPECT_EQ(read_check_block(rect).read, CheckBlockRead::absent);
    rect.header.data_offset = static_cast<uint32_t>(rect.bytes.size()) + 1;
    EXPECT_EQ(read_check_block(rect).read, CheckBlockRead::absent);
    rect.header.data_offset = 80 + 20;  // cuts the block short
    EXPECT_EQ(read_check_block(rect).read, CheckBlockRead::malformed);
}

TEST(Checksum, GivesXxh3Values)
{
    // XXH3-64, seed 0, of the empty input: the reference implementation's value.
    EXPECT_EQ(checksum_of(nullptr, 0), 0x2D06800538D394C2ull);
    Bytes bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    ChecksumStream stream;
    stream.add(bytes.data(), 1);
    stream.add(bytes.data() + 1, 4999);
    stream.add(bytes.data() + 5000, 5000);
    EXPECT_EQ(stream.value(), checksum_of(bytes.data(), bytes.size()));

    Bytes zeros(9000, 0);
    ChecksumStream stub;
    stub.add(bytes.data(), 3);
    stub.add_zeros(zeros.size());
    Bytes whole(bytes.begin(), bytes.begin() + 3);
    whole.insert(whole.end(), zeros.begin(), zeros.end());
    EXPECT_EQ(stub.value(), checksum_of(whole.data(), whole.size()));
}

}  // namespace
