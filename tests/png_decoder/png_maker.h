// Hand-made PNG files for the decoder's tests: each row filtered with the
// filter asked for, the rows deflated by libdeflate's compressor, every
// chunk with its right CRC unless a test spoils it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace png_maker {

using Bytes = std::vector<uint8_t>;

// Asymmetric pixels: every byte differs from its neighbours in a way that
// depends on x, y and the channel, so a swap, a shift or a flip shows.
Bytes test_pixels(uint32_t width, uint32_t height, unsigned pixel_bytes, uint32_t seed);

// The filtered rows: each row's filter byte (filters[y % filters.size()])
// and its bytes filtered against the row above.
Bytes filter_rows(const Bytes& pixels, uint32_t width, uint32_t height, unsigned pixel_bytes,
                  const std::vector<uint8_t>& filters);

// A zlib stream of `data`.
Bytes zlib_compress(const Bytes& data, int level = 6);

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bit_depth = 8;
    uint8_t colour_type = 2;
    uint8_t interlace = 0;
};

Bytes ihdr_data(const Header& h);
// Appends a chunk with its length and CRC.
void append_chunk(Bytes& file, const char* type, const Bytes& data);
// The signature and IHDR.
Bytes start_file(const Header& h);

// A whole file: the signature, IHDR, the stream cut into `idat_parts`
// IDAT chunks of about equal size, IEND.
Bytes make_png(const Header& h, const Bytes& zlib_stream, unsigned idat_parts = 1);

// The offset of the first chunk of `type` (its length field), or npos.
size_t find_chunk(const Bytes& file, const char* type);
// The data length of the chunk at `offset`.
size_t chunk_length(const Bytes& file, size_t offset);
// Recomputes the CRC of the chunk at `offset` after its bytes were changed.
void fix_crc(Bytes& file, size_t offset);

}  // namespace png_maker
