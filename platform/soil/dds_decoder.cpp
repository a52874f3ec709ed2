/*
 * Turns a DDS file held in memory into rows of 8-bit pixels. The header reader fills a surface
 * description first, and everything after relies on its sizes having been checked against the
 * data. Each face's first level then goes through either the block path or the bit-mask path into
 * its own slice of one buffer, so the faces end up stacked. Last, the channel count is settled,
 * which may replace that buffer with a converted one.
 */
#include "platform/soil/dds_decoder.h"

#include "platform/soil/dxt_blocks.h"

#include <cstdlib>
#include <utility>
#include <cstring>

namespace soil_standin {
namespace {

void decode_block(DdsFormat format, const uint8_t* block, uint8_t rgba[64])
{
    switch (format) {
    case DdsFormat::dxt1: decode_dxt1_block(block, rgba); break;
    case DdsFormat::dxt3: decode_dxt3_block(block, rgba); break;
    // Only DXT5 gets here: decode_dds_level sends masked pixels down the other path.
    default: decode_dxt5_block(block, rgba); break;
    }
}

void decode_dxt_level(const DdsSurface& s, const uint8_t* source, uint32_t w, uint32_t h,
                      uint8_t* dest)
{
    const size_t block_bytes = s.format == DdsFormat::dxt1 ? 8 : 16;
    // Rounded up, since a partly covered block is still stored whole: a width of 10 gives 13 / 4 =
    // 3 blocks.
    const uint32_t blocks_across = (w + 3) / 4;
    const uint32_t blocks_down = (h + 3) / 4;
    uint8_t rgba[64];
    for (uint32_t by = 0; by < blocks_down; ++by) {
        for (uint32_t bx = 0; bx < blocks_across; ++bx) {
            decode_block(s.format, source, rgba);
            source += block_bytes;
            const uint32_t x0 = 4 * bx, y0 = 4 * by;
            // Texels past the picture's edge are dropped, or they would spill into the next row or
            // beyond `dest`. With w = 10 the third block starts at x0 = 8 and keeps 2 columns.
            const uint32_t cols = w - x0 < 4 ? w - x0 : 4;
            const uint32_t rows = h - y0 < 4 ? h - y0 : 4;
            for (uint32_t row = 0; row < rows; ++row)
                std::memcpy(dest + (size_t(y0 + row) * w + x0) * 4, rgba + 16 * row, cols * 4);
        }
    }
}

// The component under `channel`'s mask widened (or narrowed) to 8 bits. The
// block decoders' widening is exact only from 5 bits on (it makes 1 of 1 bit
// 192), so narrower masks are scaled here with round-to-nearest.
uint8_t extract(uint32_t pixel, const DdsChannel& channel)
{
    const uint32_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.bits == 8)
        return uint8_t(value);
    if (channel.bits > 8)
        return uint8_t(value >> (channel.bits - 8));
    const uint32_t largest = (1u << channel.bits) - 1;
    // Adding half the divisor rounds to nearest: 5-bit 16 gives (4080 + 15) / 31 = 132, and 1-bit
    // 1 gives 255.
    return uint8_t((value * 255 + largest / 2) / largest);
}

void decode_masked_level(const DdsSurface& s, const uint8_t* source, uint32_t w, uint32_t h,
                         uint8_t* dest)
{
    const size_t count = size_t(w) * h;
    const bool alpha = s.alpha.bits != 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        // Assembled byte by byte, lowest first, so neither alignment nor the host's byte order
        // matters.
        for (int b = 0; b < s.bytes_per_pixel; ++b)
            pixel |= uint32_t(source[b]) << (8 * b);
        source += s.bytes_per_pixel;
        *dest++ = extract(pixel, s.red);
        *dest++ = extract(pixel, s.green);
        *dest++ = extract(pixel, s.blue);
        // The same test as in dds_decoded_channels, by which the caller sizes `dest`; the two must
        // agree.
        if (alpha)
            *dest++ = extract(pixel, s.alpha);
    }
}

bool all_opaque(const uint8_t* rgba, size_t pixel_count)
{
    for (size_t i = 0; i < pixel_count; ++i)
        if (rgba[4 * i + 3] != 255)
            return false;
    return true;
}

}  // namespace

int dds_decoded_channels(const DdsSurface& surface)
{
    if (surface.format != DdsFormat::masked_rgb)
        return 4;
    return surface.alpha.bits != 0 ? 4 : 3;
}

void decode_dds_level(const DdsSurface& surface, const uint8_t* source, uint32_t w, uint32_t h,
                      uint8_t* dest)
{
    if (surface.format == DdsFormat::masked_rgb)
        decode_masked_level(surface, source, w, h, dest);
    else
        decode_dxt_level(surface, source, w, h, dest);
}

DecodedPicture decode_dds(const uint8_t* bytes, size_t length, int force_channels)
{
    DecodedPicture picture;
    DdsSurface s;
    picture.reason = read_dds_header(bytes, length, s);
    if (picture.reason != nullptr)
        return picture;
    const int own = dds_decoded_channels(s);
    const size_t face_bytes = size_t(s.width) * s.height * size_t(own);
    PixelBuffer pixels(static_cast<unsigned char*>(std::malloc(face_bytes * s.faces)));
    if (!pixels) {
        picture.reason = "Out of memory";
        return picture;
    }
    // Source faces lie face_size apart, which counts their smaller levels too; those are skipped.
    for (uint32_t face = 0; face < s.faces; ++face)
        decode_dds_level(s, s.data + face * s.face_size, s.width, s.height,
                         pixels.get() + face * face_bytes);
    picture.width = int(s.width);
    picture.height = int(s.height * s.faces);
    picture.channels = own;
    int wanted = force_channels;
    // The height already includes every face, so one translucent pixel in any of them keeps all
    // four channels.
    if (wanted == 0 && own == 4 && all_opaque(pixels.get(), size_t(s.width) * picture.height)) {
        wanted = 3;
        picture.channels = 3;
    }
    // A forced layout changes the pixels only; picture.channels stays at `own`.
    if (wanted != 0 && wanted != own) {
        pixels = convert_channels(std::move(pixels), own, wanted, picture.width, picture.height);
        if (!pixels)
            picture.reason = "Out of memory";
    }
    picture.pixels = std::move(pixels);
    return picture;
}

}  // namespace soil_standin
