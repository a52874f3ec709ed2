#include "web/page_png.h"

#include <libdeflate.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libdeflate's default level: about a tenth smaller than its fastest on a
// file's bytes, at a speed the page does not feel for pictures of 1024 x 1024.
constexpr int deflate_level = 6;
constexpr uint32_t longest_chunk = 0x7FFFFFFF;  // a chunk length's largest value

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const
    {
        libdeflate_free_compressor(compressor);
    }
};

void put_be32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

int write_all(std::FILE* file, const uint8_t* data, size_t size)
{
    errno = 0;
    if (size == 0 || std::fwrite(data, 1, size, file) == size)
        return 0;
    return errno != 0 ? errno : EIO;
}

// One chunk: length, type, data, CRC-32 of type and data.
int write_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint32_t size)
{
    uint8_t head[8];
    put_be32(head, size);
    std::memcpy(head + 4, type, 4);
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (size > 0)
        crc = libdeflate_crc32(crc, data, size);
    uint8_t tail[4];
    put_be32(tail, crc);
    if (int error = write_all(file, head, sizeof head))
        return error;
    if (int error = write_all(file, data, size))
        return error;
    return write_all(file, tail, sizeof tail);
}

// The rows as the PNG filter stage hands them to deflate: each row's filter
// byte (0, none) and then its pixels.
std::vector<uint8_t> filtered_rows(uint32_t width, uint32_t height, const uint8_t* rgb)
{
    const size_t row_bytes = size_t{width} * 3;
    std::vector<uint8_t> rows((row_bytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + y * (row_bytes + 1);
        row[0] = 0;
        std::memcpy(row + 1, rgb + y * row_bytes, row_bytes);
    }
    return rows;
}

int write_picture(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(deflate_level));
    if (!compressor)
        return ENOMEM;
    const std::vector<uint8_t> rows = filtered_rows(width, height, rgb);
    std::vector<uint8_t> stream(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
    const size_t stream_size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(),
                                                        stream.data(), stream.size());
    if (stream_size == 0 || stream_size > longest_chunk)
        return EINVAL;
    uint8_t ihdr[13];
    put_be32(ihdr + 0, width);
    put_be32(ihdr + 4, height);
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 2;   // colour type: RGB
    ihdr[10] = 0;  // compression: deflate
    ihdr[11] = 0;  // filter method 0
    ihdr[12] = 0;  // no interlace
    if (int error = write_all(file, png_signature, sizeof png_signature))
        return error;
    if (int error = write_chunk(file, "IHDR", ihdr, sizeof ihdr))
        return error;
    if (int error = write_chunk(file, "IDAT", stream.data(), uint32_t(stream_size)))
        return error;
    return write_chunk(file, "IEND", nullptr, 0);
}

}  // namespace

int write_page_png(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    if (width == 0 || height == 0 || uint64_t{width} * 3 + 1 > longest_chunk ||
        (uint64_t{width} * 3 + 1) * height > longest_chunk)
        return EINVAL;
    return write_picture(file, width, height, rgb);
}
