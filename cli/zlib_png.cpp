/*
 * Writes a PNG straight to an open file: signature and IHDR, one zlib stream fed row by row and
 * cut into IDAT chunks, then IEND. The feeding calls share one output buffer and the stream's
 * avail_out, so compressed bytes carry over from row to row until 65536 have gathered. The
 * Z_FINISH call writes out the rest and must come before IEND.
 */
#include "cli/zlib_png.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t idat_capacity = 1 << 16;  // bytes of compressed data per IDAT chunk

void put_be32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

bool write_all(std::FILE* file, const uint8_t* data, size_t size)
{
    // IEND passes a null pointer with size 0, which counts as written without calling fwrite.
    if (size == 0 || std::fwrite(data, 1, size, file) == size)
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

// One chunk: length, type, data, CRC-32 of type and data.
bool write_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint32_t size)
{
    uint8_t head[8];
    put_be32(head, size);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    // With a null pointer crc32 returns its starting value, which would lose the CRC of the type.
    if (size > 0)
        crc = crc32(crc, data, size);
    uint8_t tail[4];
    put_be32(tail, uint32_t(crc));
    return write_all(file, head, sizeof head) && write_all(file, data, size) &&
           write_all(file, tail, sizeof tail);
}

bool write_header(std::FILE* file, uint32_t width, uint32_t height)
{
    uint8_t ihdr[13];
    put_be32(ihdr + 0, width);
    put_be32(ihdr + 4, height);
    ihdr[8] = 8;   // bits per channel
    ihdr[9] = 2;   // colour type: RGB
    ihdr[10] = 0;  // compression: deflate
    ihdr[11] = 0;  // filter method 0
    ihdr[12] = 0;  // no interlace
    return write_all(file, png_signature, sizeof png_signature) &&
           write_chunk(file, "IHDR", ihdr, sizeof ihdr);
}

// Owns a deflate stream for the length of one picture.
class Deflater {
public:
    explicit Deflater(int level) { ok_ = deflateInit(&stream_, level) == Z_OK; }
    ~Deflater()
    {
        if (ok_)
            deflateEnd(&stream_);
    }
    // A copy would end the same zlib state twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    bool ok() const { return ok_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

// Feeds `size` bytes (or, with Z_FINISH, the end of the stream) to zlib,
// writing an IDAT chunk each time the output buffer fills.
bool deflate_into_chunks(std::FILE* file, Deflater& deflater, std::vector<uint8_t>& out,
                         const uint8_t* data, size_t size, int flush)
{
    z_stream& z = deflater.stream();
    z.next_in = const_cast<Bytef*>(data);  // zlib only reads its input
    z.avail_in = uInt(size);
    for (;;) {
        // Resumes where the last call stopped: with 100 bytes waiting, avail_out is 65436 and
        // writing goes on at out + 100.
        z.next_out = out.data() + (idat_capacity - z.avail_out);
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) {
            errno = EIO;
            return false;
        }
        if (z.avail_out == 0 || (flush == Z_FINISH && result == Z_STREAM_END)) {
            const uint32_t filled = uint32_t(idat_capacity - z.avail_out);
            if (filled > 0 && !write_chunk(file, "IDAT", out.data(), filled))
                return false;
            z.avail_out = uInt(idat_capacity);
        }
        // A plain feed ends when its input is used up, though output may still wait in zlib or in
        // `out`; the finishing call goes on until zlib reports the stream's end.
        if (flush == Z_FINISH ? result == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0))
            return true;
    }
}

}  // namespace

bool write_png_with_zlib(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb,
                         int level)
{
    // Cleared so that write_all can tell whether a failed fwrite left a reason.
    errno = 0;
    // Multiplied in 64 bits so that the product cannot wrap; a row's size must fit zlib's 32-bit
    // avail_in. The widest row accepted is 1431655764 pixels.
    if (width == 0 || height == 0 || uint64_t{width} * 3 >= UINT32_MAX) {
        errno = EINVAL;
        return false;
    }
    Deflater deflater(level);
    if (!deflater.ok()) {
        errno = ENOMEM;
        return false;
    }
    if (!write_header(file, width, height))
        return false;
    std::vector<uint8_t> out(idat_capacity);
    // Needed before the first feed: left at zero, it would place the first output at the buffer's
    // end.
    deflater.stream().avail_out = uInt(idat_capacity);
    const size_t row_bytes = size_t{width} * 3;
    constexpr uint8_t filter_none = 0;
    for (uint32_t y = 0; y < height; ++y) {
        if (!deflate_into_chunks(file, deflater, out, &filter_none, 1, Z_NO_FLUSH) ||
            !deflate_into_chunks(file, deflater, out, rgb + y * row_bytes, row_bytes, Z_NO_FLUSH))
            return false;
    }
    return deflate_into_chunks(file, deflater, out, nullptr, 0, Z_FINISH) &&
           write_chunk(file, "IEND", nullptr, 0);
}
