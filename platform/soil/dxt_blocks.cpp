/*
 * Unpacks one 4x4 DXT block into 16 RGBA pixels, row by row from the top. The colour part is
 * shared by the three formats: DXT1 takes its alpha from the colour palette, while DXT3 and DXT5
 * keep alpha in the first 8 bytes and colours in the last 8.
 */
#include "platform/soil/dxt_blocks.h"

namespace soil_standin {
namespace {

struct Rgb {
    int r, g, b;
};

// A 16-bit colour: red in bits 11-15, green in 5-10, blue in 0-4.
Rgb rgb_from_565(int colour)
{
    return Rgb{widen_bits((colour >> 11) & 31, 5, 8), widen_bits((colour >> 5) & 63, 6, 8),
               widen_bits(colour & 31, 5, 8)};
}

// Truncating weighted mean: 255 and 0 with weights 2 and 1 give 170. The weights must not add up
// to 0.
Rgb mix(const Rgb& a, int weight_a, const Rgb& b, int weight_b)
{
    const int total = weight_a + weight_b;
    return Rgb{(weight_a * a.r + weight_b * b.r) / total, (weight_a * a.g + weight_b * b.g) / total,
               (weight_a * a.b + weight_b * b.b) / total};
}

// Bytes 0-1 and 2-3: the two end colours; bytes 4-7: sixteen 2-bit indices,
// pixel 0 in the lowest bits of byte 4. `three_colour_mode` is DXT1's rule.
void decode_colours(const uint8_t* block, bool allow_three_colour_mode, uint8_t rgba[64])
{
    const int c0 = block[0] | block[1] << 8;
    const int c1 = block[2] | block[3] << 8;
    Rgb palette[4];
    uint8_t alpha[4] = {255, 255, 255, 255};
    palette[0] = rgb_from_565(c0);
    palette[1] = rgb_from_565(c1);
    // For DXT1 the order of the end colours selects the mode; equal ones also take the second
    // branch, where index 3 is transparent black.
    if (!allow_three_colour_mode || c0 > c1) {
        palette[2] = mix(palette[0], 2, palette[1], 1);
        palette[3] = mix(palette[0], 1, palette[1], 2);
    } else {
        palette[2] = mix(palette[0], 1, palette[1], 1);
        palette[3] = Rgb{0, 0, 0};
        alpha[3] = 0;
    }
    for (int i = 0; i < 16; ++i) {
        // Each byte holds one row: pixel 6 takes bits 4-5 of byte 5.
        const int index = (block[4 + i / 4] >> (2 * (i % 4))) & 3;
        rgba[4 * i + 0] = uint8_t(palette[index].r);
        rgba[4 * i + 1] = uint8_t(palette[index].g);
        rgba[4 * i + 2] = uint8_t(palette[index].b);
        // DXT3 and DXT5 have already written their alpha, which must survive.
        if (allow_three_colour_mode)
            rgba[4 * i + 3] = alpha[index];
    }
}

// Bytes 0 and 1: the end alphas; bytes 2-7: sixteen 3-bit indices, little-endian.
void decode_interpolated_alpha(const uint8_t* block, uint8_t rgba[64])
{
    int a[8];
    a[0] = block[0];
    a[1] = block[1];
    // End alphas 255 and 0 give six steps between, the first 6 * 255 / 7 = 218. Otherwise there
    // are four steps, plus fixed 0 and 255.
    if (a[0] > a[1]) {
        for (int i = 1; i <= 6; ++i)
            a[1 + i] = ((7 - i) * a[0] + i * a[1]) / 7;
    } else {
        for (int i = 1; i <= 4; ++i)
            a[1 + i] = ((5 - i) * a[0] + i * a[1]) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    // Indices cross byte borders, hence the joined 48 bits: pixel 5 uses bits 15-17.
    for (int i = 0; i < 16; ++i)
        rgba[4 * i + 3] = uint8_t(a[(bits >> (3 * i)) & 7]);
}

}  // namespace

int widen_bits(int value, int from_bits, int to_bits)
{
    // Rounds without dividing: 5-bit 16 gives b = 4096, then (4096 + 128) >> 5 = 132.
    const int b = (1 << (from_bits - 1)) + value * ((1 << to_bits) - 1);
    return (b + (b >> from_bits)) >> from_bits;
}

void decode_dxt1_block(const uint8_t block[8], uint8_t rgba[64])
{
    decode_colours(block, true, rgba);
}

void decode_dxt3_block(const uint8_t block[16], uint8_t rgba[64])
{
    for (int i = 0; i < 16; ++i) {
        // The even pixel is in the low half of the byte.
        const int nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
        rgba[4 * i + 3] = uint8_t(widen_bits(nibble, 4, 8));
    }
    decode_colours(block + 8, false, rgba);
}

void decode_dxt5_block(const uint8_t block[16], uint8_t rgba[64])
{
    decode_interpolated_alpha(block, rgba);
    decode_colours(block + 8, false, rgba);
}

}  // namespace soil_standin
