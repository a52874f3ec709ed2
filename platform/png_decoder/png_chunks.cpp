#include "platform/png_decoder/png_chunks.h"

#include <libdeflate.h>

#include <cstring>

namespace png_decoder {
namespace {

constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// A chunk: 4-byte data length, 4-byte type, the data, 4-byte CRC.
constexpr size_t chunk_head = 8;
constexpr size_t chunk_tail = 4;
constexpr size_t header_length = 13;

uint32_t read_u32be(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool type_is(const uint8_t* chunk, const char* type)
{
    return std::memcmp(chunk + 4, type, 4) == 0;
}

// Bit 5 of the type's first letter (lower case) marks an ancillary chunk,
// which a reader that does not know it may skip.
bool is_critical(const uint8_t* chunk) { return (chunk[4] & 0x20) == 0; }

bool known_or_ancillary(const uint8_t* chunk)
{
    return !is_critical(chunk) || type_is(chunk, "IHDR") || type_is(chunk, "IDAT") ||
           type_is(chunk, "IEND") || type_is(chunk, "PLTE");
}

// What the decoder needs of a chunk: the image data, and the chunks that
// change how it reads.
void note_chunk(const uint8_t* chunk, const ByteSpan& data, PngLayout& layout)
{
    if (type_is(chunk, "IDAT")) {
        layout.image_data.push_back(data);
        layout.image_data_length += data.length;
    } else if (type_is(chunk, "tRNS")) {
        layout.transparency = true;
    } else if (type_is(chunk, "CgBI")) {
        layout.apple_chunk = true;
    }
}

}  // namespace

bool has_png_signature(const uint8_t* bytes, size_t length)
{
    return length >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

uint32_t chunk_crc(const uint8_t* type_and_data, size_t length)
{
    return libdeflate_crc32(0, type_and_data, length);
}

bool read_png_header(const uint8_t* bytes, size_t length, PngHeader& header)
{
    constexpr size_t end = sizeof signature + chunk_head + header_length;
    if (!has_png_signature(bytes, length) || length < end)
        return false;
    const uint8_t* chunk = bytes + sizeof signature;
    if (read_u32be(chunk) != header_length || !type_is(chunk, "IHDR"))
        return false;
    const uint8_t* field = chunk + chunk_head;
    header.width = read_u32be(field);       // 0: width in pixels
    header.height = read_u32be(field + 4);  // 4: height in pixels
    header.bit_depth = field[8];            // 8: bits per sample
    header.colour_type = field[9];          // 9: colour type
    header.compression = field[10];         // 10: 0, deflate
    header.filter_method = field[11];       // 11: 0, the five row filters
    header.interlace = field[12];           // 12: 0 none, 1 Adam7
    return true;
}

const char* read_png_layout(const uint8_t* bytes, size_t length, PngLayout& layout)
{
    if (!read_png_header(bytes, length, layout.header))
        return "first not IHDR";
    size_t pos = sizeof signature;
    // A wrong CRC is told only when the file is otherwise sound: a fault in
    // its structure says more about it.
    bool crc_wrong = false;
    for (bool first = true;; first = false) {
        if (length - pos < chunk_head)
            return "outofdata";
        const uint8_t* chunk = bytes + pos;
        // IEND carries nothing: its length and CRC are not read.
        if (type_is(chunk, "IEND"))
            break;
        if (!known_or_ancillary(chunk))
            return "PNG chunk not known";
        if (type_is(chunk, "IHDR") && !first)
            return "multiple IHDR";
        const size_t data_length = read_u32be(chunk);
        const size_t rest = length - pos - chunk_head;
        if (data_length > rest || rest - data_length < chunk_tail)
            return "outofdata";
        const uint8_t* data = chunk + chunk_head;
        crc_wrong |= chunk_crc(chunk + 4, 4 + data_length) != read_u32be(data + data_length);
        note_chunk(chunk, {data, data_length}, layout);
        pos += chunk_head + data_length + chunk_tail;
    }
    if (layout.image_data_length == 0)
        return "no IDAT";
    return crc_wrong ? "PNG chunk CRC wrong" : nullptr;
}

}  // namespace png_decoder
