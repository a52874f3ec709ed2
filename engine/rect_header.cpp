/*
 * Converts the rect header between its 80 stored bytes and RectHeader, and tidies its flags and
 * name. Decoding and encoding name the same offsets field by field, so a change to one needs the
 * same change in the other. Neither checks the values it carries.
 */
#include "engine/rect_header.h"

#include "shared/little_endian.h"

#include <algorithm>

RectHeader decode_rect_header(const uint8_t* bytes)
{
    RectHeader h;
    std::copy(bytes, bytes + rect_magic_size, h.magic.begin());
    h.reserved_9 = bytes[9];
    h.flags = read_u16le(bytes + 10);
    h.rect_width = read_u32le(bytes + 12);
    h.rect_height = read_u32le(bytes + 16);
    std::copy(bytes + 20, bytes + 20 + rect_file_name_size, h.file_name.begin());
    h.reserved_62 = {bytes[62], bytes[63]};
    h.file_size = read_u32le(bytes + 64);
    h.stub_size = read_u32le(bytes + 68);
    h.data_offset = read_u32le(bytes + 72);
    h.params = read_u32le(bytes + 76);
    return h;
}

void encode_rect_header(const RectHeader& h, uint8_t* bytes)
{
    std::copy(h.magic.begin(), h.magic.end(), bytes);
    bytes[9] = h.reserved_9;
    write_u16le(bytes + 10, h.flags);
    write_u32le(bytes + 12, h.rect_width);
    write_u32le(bytes + 16, h.rect_height);
    std::copy(h.file_name.begin(), h.file_name.end(), bytes + 20);
    bytes[62] = h.reserved_62[0];
    bytes[63] = h.reserved_62[1];
    write_u32le(bytes + 64, h.file_size);
    write_u32le(bytes + 68, h.stub_size);
    write_u32le(bytes + 72, h.data_offset);
    write_u32le(bytes + 76, h.params);
}

uint16_t normalise_rect_flags(uint16_t flags)
{
    // Must come before the FORCE test: 0x0062 (HIDED, FORCE, PARTED_FILE) loses PARTED_FILE here,
    // so it keeps FORCE and ends as 0x1060.
    if (flags & (HIDED | PATCH))
        flags &= static_cast<uint16_t>(~PARTED_FILE);
    if (flags & PARTED_FILE)
        flags &= static_cast<uint16_t>(~FORCE);
    return static_cast<uint16_t>(flags | VERSION_1);
}

std::string rect_file_name(const RectHeader& header)
{
    // Without a zero byte, find returns the array's end and the name takes all 42 bytes.
    const auto end = std::find(header.file_name.begin(), header.file_name.end(), uint8_t{0});
    return std::string(header.file_name.begin(), end);
}
