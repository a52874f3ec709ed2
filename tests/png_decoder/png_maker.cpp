#include "tests/png_decoder/png_maker.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace png_maker {
namespace {

void put_u32be(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

uint32_t get_u32be(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// The filter's prediction of byte i from its left (a), above (b) and
// above-left (c) neighbours, written from the format's definition.
uint8_t predict(uint8_t filter, int a, int b, int c)
{
    switch (filter) {
    case 1: return uint8_t(a);
    case 2: return uint8_t(b);
    case 3: return uint8_t((a + b) / 2);
    case 4: return uint8_t(paeth(a, b, c));
    default: return 0;
    }
}

}  // namespace

Bytes test_pixels(uint32_t width, uint32_t height, unsigned pixel_bytes, uint32_t seed)
{
    Bytes pixels(size_t{width} * height * pixel_bytes);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const size_t x = i / pixel_bytes % width, y = i / pixel_bytes / width;
        state = state * 1103515245u + 12345u;
        // Smooth gradients with noise: every filter predicts some of it.
        pixels[i] = uint8_t(x * (3 + i % pixel_bytes) + y * 7 + ((state >> 16) & 0x1F));
    }
    return pixels;
}

Bytes filter_rows(const Bytes& pixels, uint32_t width, uint32_t height, unsigned pixel_bytes,
                  const std::vector<uint8_t>& filters)
{
    const size_t row = size_t{width} * pixel_bytes;
    Bytes out;
    out.reserve((row + 1) * height);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t filter = filters[y % filters.size()];
        out.push_back(filter);
        const uint8_t* cur = pixels.data() + y * row;
        const uint8_t* above = y > 0 ? cur - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            const int a = i >= pixel_bytes ? cur[i - pixel_bytes] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= pixel_bytes ? above[i - pixel_bytes] : 0;
            out.push_back(uint8_t(cur[i] - predict(filter, a, b, c)));
        }
    }
    return out;
}

Bytes zlib_compress(const Bytes& data, int level)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_zlib_compress_bound(compressor, data.size()));
    out.resize(
        libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

Bytes ihdr_data(const Header& h)
{
    Bytes data;
    put_u32be(data, h.width);
    put_u32be(data, h.height);
    data.insert(data.end(), {h.bit_depth, h.colour_type, 0, 0, h.interlace});
    return data;
}

void append_chunk(Bytes& file, const char* type, const Bytes& data)
{
    put_u32be(file, uint32_t(data.size()));
    const size_t typed = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put_u32be(file, uint32_t(libdeflate_crc32(0, file.data() + typed, 4 + data.size())));
}

Bytes start_file(const Header& h)
{
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    append_chunk(file, "IHDR", ihdr_data(h));
    return file;
}

Bytes make_png(const Header& h, const Bytes& zlib_stream, unsigned idat_parts)
{
    Bytes file = start_file(h);
    const size_t part = (zlib_stream.size() + idat_parts - 1) / idat_parts;
    for (unsigned i = 0; i < idat_parts; ++i) {
        const size_t from = std::min(zlib_stream.size(), i * part);
        const size_t to = std::min(zlib_stream.size(), from + part);
        append_chunk(file, "IDAT", Bytes(zlib_stream.begin() + from, zlib_stream.begin() + to));
    }
    append_chunk(file, "IEND", {});
    return file;
}

size_t find_chunk(const Bytes& file, const char* type)
{
    for (size_t pos = 8; pos + 8 <= file.size();) {
        if (std::memcmp(file.data() + pos + 4, type, 4) == 0)
            return pos;
        pos += 12 + get_u32be(file.data() + pos);
    }
    return std::string::npos;
}

size_t chunk_length(const Bytes& file, size_t offset) { return get_u32be(file.data() + offset); }

void fix_crc(Bytes& file, size_t offset)
{
    const uint32_t length = get_u32be(file.data() + offset);
    const uint32_t crc = uint32_t(libdeflate_crc32(0, file.data() + offset + 4, 4 + length));
    Bytes crc_bytes;
    put_u32be(crc_bytes, crc);
    std::copy(crc_bytes.begin(), crc_bytes.end(), file.begin() + offset + 8 + length);
}

}  // namespace png_maker
