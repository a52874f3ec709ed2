// Reads the chunk layout of a PNG file held in memory: the header (IHDR) and
// where the image data (IDAT) lies, every chunk's length checked against the
// file and its CRC-32 against its bytes. Integers in the file are big-endian.
// Spans point into the caller's bytes and live as long as they do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png_decoder {

// IHDR's 13 bytes, decoded.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bit_depth = 0;
    uint8_t colour_type = 0;  // 2 RGB, 6 RGBA, 0 grey, 4 grey + alpha, 3 palette
    uint8_t compression = 0;
    uint8_t filter_method = 0;
    uint8_t interlace = 0;
};

struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t length = 0;
};

struct PngLayout {
    PngHeader header;
    std::vector<ByteSpan> image_data;  // the IDAT chunks' data, in file order
    size_t image_data_length = 0;      // their sum
    bool transparency = false;         // a tRNS chunk
    bool apple_chunk = false;          // a CgBI chunk: Apple's BGR variant of the format
};

bool has_png_signature(const uint8_t* bytes, size_t length);

// Reads the signature and a first chunk that is a whole IHDR. False when the
// file does not start so; its CRC is checked by read_png_layout.
bool read_png_header(const uint8_t* bytes, size_t length, PngHeader& header);

// Walks the chunks from the header to IEND. Null when the file is sound,
// else the reason: "outofdata" (a chunk runs past the end of the file),
// "multiple IHDR", "PNG chunk not known" (a critical chunk this reader does
// not know), "no IDAT", and only when none of those, "PNG chunk CRC wrong".
const char* read_png_layout(const uint8_t* bytes, size_t length, PngLayout& layout);

// The CRC-32 PNG stores after a chunk: over its type and data.
uint32_t chunk_crc(const uint8_t* type_and_data, size_t length);

}  // namespace png_decoder
