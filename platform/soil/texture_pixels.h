// The pixel work the library does before a texture upload, portable so it is
// tested and measured natively: reading rows flipped (SOIL_FLAG_INVERT_Y),
// with colours scaled into the NTSC-safe range 16..235 and alpha multiplied
// in, as the original library does in that order; and its power-of-two
// up-scaling and box-filter reduction. Pixels are 1 to 4 bytes (L, LA, RGB,
// RGBA), rows packed without padding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soil_standin {

// The caller's pixels seen as the texture's rows. Does not own `first_row`.
struct PixelSource {
    const uint8_t* first_row = nullptr;  // the row that becomes texture row 0
    ptrdiff_t row_step = 0;              // bytes to the next texture row (< 0 flipped)
    int width = 0;
    int height = 0;
    int channels = 0;
    const uint8_t* colour_table = nullptr;  // maps R, G, B (or L); nullptr: unchanged
    bool multiply_alpha = false;
};

// `flags` are SOIL_FLAG_* bits; INVERT_Y, NTSC_SAFE_RGB and MULTIPLY_ALPHA count.
PixelSource describe_source(const uint8_t* data, int width, int height, int channels,
                            unsigned int flags);

// Texture row y (0 to height - 1) into `out`, width * channels bytes.
void read_row(const PixelSource& source, int y, uint8_t* out);

// The whole picture as texture rows; false when memory cannot be had.
bool read_all(const PixelSource& source, std::vector<uint8_t>& out);

// The original library's NTSC-safe table: (219.998 i / 255 + 15.501)
// truncated, in single precision, so 0 -> 15, 255 -> 235.
const std::array<uint8_t, 256>& ntsc_safe_table();

// Smallest power of two at or above `size` (size >= 1, at most 2^30).
int power_of_two_above(int size);

// Bilinear up-scaling to new_width x new_height, the original library's
// sampling ((size - 1) / (new_size - 1) steps, +0.5 then truncation). A
// one-pixel-wide or -high picture is stretched instead of read out of bounds.
bool up_scale(const std::vector<uint8_t>& pixels, int width, int height, int channels,
              std::vector<uint8_t>& out, int new_width, int new_height);

// Box-filter reduction by whole blocks (block_x x block_y pixels averaged,
// rounded), as used to bring a power-of-two picture under the GL size limit.
bool reduce_by_blocks(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                      std::vector<uint8_t>& out, int block_x, int block_y);

}  // namespace soil_standin
