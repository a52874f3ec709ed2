// Gives every whole chunk of a PNG file its right CRC, so that the fuzzer's
// changes reach the decoding behind the CRC check instead of stopping at it.
#pragma once

#include "platform/png_decoder/png_chunks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void fix_png_chunk_crcs(std::vector<uint8_t>& file)
{
    size_t pos = 8;
    while (pos + 12 <= file.size()) {
        const uint8_t* p = file.data() + pos;
        const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
        if (length > file.size() - pos - 12)
            return;
        const uint32_t crc = png_decoder::chunk_crc(file.data() + pos + 4, 4 + length);
        uint8_t* out = file.data() + pos + 8 + length;
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        pos += 12 + length;
    }
}
