/*
 * Turns a CheckBlock into little-endian bytes and back. read_check_block finds the room between
 * header and payload, and decode_check_block moves its result from absent through malformed to
 * valid as the tests pass. A malformed result may still hold half-read fields, so look at `read`
 * before using `block`.
 */
#include "engine/check_block.h"

#include "shared/little_endian.h"
#include "shared/text_encoding.h"

#include <algorithm>

namespace {

uint64_t read_u64le(const uint8_t* p)
{
    return uint64_t{read_u32le(p)} | (uint64_t{read_u32le(p + 4)} << 32);
}

void write_u64le(uint8_t* p, uint64_t v)
{
    write_u32le(p, static_cast<uint32_t>(v));
    write_u32le(p + 4, static_cast<uint32_t>(v >> 32));
}

// Well-formed UTF-8 without zero bytes: a name a file system can take.
bool is_utf8_name(const std::string& text)
{
    return text.find('\0') == std::string::npos && is_valid_utf8(text);
}

}  // namespace

std::vector<uint8_t> encode_check_block(const CheckBlock& block)
{
    // A longer name is cut by bytes so that the length still fits its 16-bit field: 38 + 65497 =
    // 65535.
    const size_t name_size = std::min<size_t>(block.name.size(), check_block_max_name);
    std::vector<uint8_t> bytes(check_block_size(name_size));
    std::copy(check_block_magic.begin(), check_block_magic.end(), bytes.begin());
    write_u16le(&bytes[4], check_block_version);
    write_u16le(&bytes[6], static_cast<uint16_t>(bytes.size()));
    write_u64le(&bytes[8], block.payload_checksum);
    write_u64le(&bytes[16], block.file_checksum);
    write_u64le(&bytes[24], block.file_size);
    write_u32le(&bytes[32], block.part_count);
    write_u16le(&bytes[36], static_cast<uint16_t>(name_size));
    std::copy_n(block.name.begin(), name_size, bytes.begin() + check_block_fixed_size);
    return bytes;
}

CheckBlockResult decode_check_block(const uint8_t* bytes, size_t size)
{
    CheckBlockResult result;
    if (size < check_block_magic.size() ||
        !std::equal(check_block_magic.begin(), check_block_magic.end(), bytes))
        return result;
    // From here on the magic has matched, so each early return reports malformed and no longer
    // absent.
    result.read = CheckBlockRead::malformed;
    if (size < check_block_fixed_size)
        return result;
    CheckBlock& b = result.block;
    b.version = read_u16le(bytes + 4);              // 0 is no version
    const uint16_t length = read_u16le(bytes + 6);  // the whole block, later fields included
    b.payload_checksum = read_u64le(bytes + 8);
    b.file_checksum = read_u64le(bytes + 16);
    b.file_size = read_u64le(bytes + 24);
    b.part_count = read_u32le(bytes + 32);  // a file has at least one part
    const uint16_t name_size = read_u16le(bytes + 36);
    // The order matters: length is known to be at least 38 before 38 is taken from it, otherwise
    // the unsigned difference would wrap and admit any name size. A length of 43 allows a name of
    // up to 5 bytes; a shorter name leaves bytes over, which are skipped.
    if (b.version == 0 || length < check_block_fixed_size || length > size || b.part_count == 0 ||
        name_size > length - check_block_fixed_size)
        return result;
    // Assigned by size, so a zero byte inside the name is kept and the next test can refuse it.
    b.name.assign(reinterpret_cast<const char*>(bytes + check_block_fixed_size), name_size);
    if (!is_utf8_name(b.name))
        return result;
    result.read = CheckBlockRead::valid;
    return result;
}

CheckBlockResult read_check_block(const FoundRect& rect)
{
    const uint32_t offset = rect.header.data_offset;
    // An offset equal to the header's size leaves no room for a block. Both bounds together keep
    // the subtraction positive and the read inside the rect's bytes.
    if (offset <= rect_header_size || offset > rect.bytes.size())
        return {};
    return decode_check_block(rect.bytes.data() + rect_header_size, offset - rect_header_size);
}
