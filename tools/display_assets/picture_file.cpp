/*
 * Turns RGBA pixels into PNG or DDS bytes in memory and writes such bytes to disk. PNG goes
 * through stb_image_write, whose output is collected by a callback. For DDS, a fixed header is
 * followed by one 8-byte DXT1 block per 4 x 4 pixels, and each block is found by exhaustive
 * search: candidate endpoints are packed to 565, widened again as a decoder would, and scored
 * against the source colours.
 */
#include "tools/display_assets/picture_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// The context is the output vector. The bytes are copied because the buffer belongs to the
// library.
void append_to_vector(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Stores the value little-endian over existing bytes, so out must already reach offset + 4.
// 0x20534444 becomes 44 44 53 20, which reads "DDS ".
void put_u32(std::vector<uint8_t>& out, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

struct Colour {
    int red, green, blue;
};

// How a DXT decoder widens a 5- or 6-bit channel to 8 bits (the rounding
// the real image library uses).
int widen(int value, int bits)
{
    // Rounds value * 255 / (2^bits - 1) without a division. For 31 in 5 bits, b = 16 + 7905 = 7921
    // and (7921 + 247) >> 5 = 255, so full scale stays full.
    const int b = (1 << (bits - 1)) + value * 255;
    return (b + (b >> bits)) >> bits;
}

// The channel value of `bits` bits whose widened value is nearest to `wanted`.
int narrow(int wanted, int bits)
{
    // Tries every value, since the choice must suit widen's rounding. For 128 in 5 bits, 15 widens
    // to 123 and 16 to 132, so 16 wins; on a tie the smaller value stays.
    int best = 0;
    for (int value = 1; value < (1 << bits); ++value) {
        if (std::abs(widen(value, bits) - wanted) < std::abs(widen(best, bits) - wanted))
            best = value;
    }
    return best;
}

uint16_t to_565(const Colour& colour)
{
    return static_cast<uint16_t>((narrow(colour.red, 5) << 11) | (narrow(colour.green, 6) << 5) |
                                 narrow(colour.blue, 5));
}

Colour from_565(uint16_t packed)
{
    return {widen(packed >> 11, 5), widen((packed >> 5) & 63, 6), widen(packed & 31, 5)};
}

int distance(const Colour& a, const Colour& b)
{
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

// Pixels run row by row, so pixel i is at row i / 4, column i % 4.
struct Block {
    Colour colour[16];
    bool opaque[16];
    bool any_transparent;
};

// The indices hold 2 bits a pixel, pixel 0 in the lowest bits. The error is the summed squared
// distance over the opaque pixels; encode_block uses -1 for "nothing tried yet".
struct Encoded {
    uint16_t c0, c1;
    uint32_t indices;
    long error;
};

// Palette and indices for endpoints c0, c1. With c0 <= c1 the decoder uses
// three colours and index 3 as transparent; with c0 > c1, four colours.
Encoded encode_with(const Block& block, uint16_t c0, uint16_t c1)
{
    const Colour a = from_565(c0), b = from_565(c1);
    Colour palette[4];
    int colours = 4;
    palette[0] = a;
    palette[1] = b;
    // The order of the packed values is the only mode flag a DXT1 block has, so swapping the
    // endpoints changes the palette and not just the numbering.
    if (c0 > c1) {
        palette[2] = {(2 * a.red + b.red) / 3, (2 * a.green + b.green) / 3,
                      (2 * a.blue + b.blue) / 3};
        palette[3] = {(a.red + 2 * b.red) / 3, (a.green + 2 * b.green) / 3,
                      (a.blue + 2 * b.blue) / 3};
    } else {
        palette[2] = {(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2};
        // Keeps opaque pixels off index 3, which would make them transparent in this mode.
        colours = 3;
    }
    Encoded out{c0, c1, 0, 0};
    for (int i = 0; i < 16; ++i) {
        // Transparent pixels keep index 3 and add no error. That index is transparent only when c0
        // <= c1, so a block with such pixels must not come here with c0 > c1.
        int index = 3;
        if (block.opaque[i]) {
            index = 0;
            for (int k = 1; k < colours; ++k) {
                if (distance(block.colour[i], palette[k]) <
                    distance(block.colour[i], palette[index]))
                    index = k;
            }
            out.error += distance(block.colour[i], palette[index]);
        }
        out.indices |= static_cast<uint32_t>(index) << (2 * i);
    }
    return out;
}

// Tries every pair of the block's own colours as endpoints, in both modes
// where allowed, and keeps the least squared error (the first on a tie).
Encoded encode_block(const Block& block)
{
    Encoded best{0, 0, 0xFFFFFFFFu, -1};
    for (int i = 0; i < 16; ++i) {
        // Starting at i pairs a pixel with itself, so a block with a single opaque pixel still
        // gets a candidate.
        for (int j = i; j < 16; ++j) {
            if (!block.opaque[i] || !block.opaque[j])
                continue;
            const uint16_t e0 = to_565(block.colour[i]), e1 = to_565(block.colour[j]);
            const uint16_t low = e0 < e1 ? e0 : e1, high = e0 < e1 ? e1 : e0;
            Encoded candidates[2] = {encode_with(block, low, high), {}};
            int count = 1;
            // Four colours need c0 > c1, which equal endpoints cannot give, and leave no index for
            // transparency.
            if (!block.any_transparent && low != high)
                candidates[count++] = encode_with(block, high, low);
            for (int k = 0; k < count; ++k) {
                // The strict comparison lets the three-colour candidate, listed first, win when
                // both modes score the same.
                if (best.error < 0 || candidates[k].error < best.error)
                    best = candidates[k];
            }
        }
    }
    return best;  // an all-transparent block keeps c0 = c1 = 0 and every index 3
}

Block read_block(const std::vector<uint8_t>& rgba, int width, int bx, int by)
{
    Block block{};
    for (int i = 0; i < 16; ++i) {
        // bx and by count blocks, not pixels. With width 128, bx 1, by 2 and i 6, the pixel is at
        // row 9, column 6, so at = (9 * 128 + 6) * 4 = 4632.
        const size_t at = (static_cast<size_t>(by * 4 + i / 4) * width + bx * 4 + i % 4) * 4;
        block.colour[i] = {rgba[at], rgba[at + 1], rgba[at + 2]};
        block.opaque[i] = rgba[at + 3] >= 128;
        block.any_transparent = block.any_transparent || !block.opaque[i];
    }
    return block;
}

// The 128-byte header: "DDS ", then the 124-byte surface description.
std::vector<uint8_t> dds_header(int width, int height)
{
    std::vector<uint8_t> header(128, 0);
    put_u32(header, 0, 0x20534444);  // "DDS "
    put_u32(header, 4, 124);         // header size
    put_u32(header, 8,
            0x000A1007);  // CAPS | HEIGHT | WIDTH | PIXELFORMAT | MIPMAPCOUNT | LINEARSIZE
    put_u32(header, 12, static_cast<uint32_t>(height));
    put_u32(header, 16, static_cast<uint32_t>(width));
    // 8 bytes a block: a 128 x 128 picture has 32 * 32 blocks, 8192 bytes.
    put_u32(header, 20, static_cast<uint32_t>(width / 4 * (height / 4) * 8));  // bytes of level 0
    put_u32(header, 28, 1);                                                    // mip levels
    put_u32(header, 76, 32);                                                   // pixel format size
    put_u32(header, 80, 0x5);         // FOURCC | ALPHAPIXELS: DXT1 with one-bit alpha
    put_u32(header, 84, 0x31545844);  // "DXT1"
    put_u32(header, 108, 0x1000);     // caps: TEXTURE
    return header;
}

}  // namespace

std::vector<uint8_t> encode_png_rgba(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> png;
    stbi_write_png_to_func(append_to_vector, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// Blocks go out left to right, then top to bottom, with both endpoints and the indices
// little-endian. The divisions by 4 would drop a partial block at the right or bottom edge.
std::vector<uint8_t> encode_dds_dxt1(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> dds = dds_header(width, height);
    for (int by = 0; by < height / 4; ++by) {
        for (int bx = 0; bx < width / 4; ++bx) {
            const Encoded block = encode_block(read_block(rgba, width, bx, by));
            const uint8_t bytes[8] = {static_cast<uint8_t>(block.c0),
                                      static_cast<uint8_t>(block.c0 >> 8),
                                      static_cast<uint8_t>(block.c1),
                                      static_cast<uint8_t>(block.c1 >> 8),
                                      static_cast<uint8_t>(block.indices),
                                      static_cast<uint8_t>(block.indices >> 8),
                                      static_cast<uint8_t>(block.indices >> 16),
                                      static_cast<uint8_t>(block.indices >> 24)};
            dds.insert(dds.end(), bytes, bytes + 8);
        }
    }
    return dds;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The file is closed on every return path; a null pointer from fopen is never passed to
    // fclose.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return false;
    // Flushing here brings out errors on bytes still buffered, which the close in the destructor
    // could not report.
    return std::fflush(file.get()) == 0;
}
