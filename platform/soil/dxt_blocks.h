// Decoding of one 4 x 4 block of S3TC (DXT) data into 16 RGBA pixels, row by
// row, 4 bytes each. The arithmetic is the original library's: 5- and 6-bit
// colours widened with rounding, interpolated colours and alphas truncated.
#pragma once

#include <cstdint>

namespace soil_standin {

// DXT1: 8 bytes. Colour 0 <= colour 1 selects three colours and transparent black.
void decode_dxt1_block(const uint8_t block[8], uint8_t rgba[64]);

// DXT3 (and DXT2): 8 bytes of 4-bit alphas, then 8 bytes of four-colour block.
void decode_dxt3_block(const uint8_t block[16], uint8_t rgba[64]);

// DXT5 (and DXT4): 8 bytes of interpolated alpha, then 8 bytes of colour.
void decode_dxt5_block(const uint8_t block[16], uint8_t rgba[64]);

// Widens a `from_bits` wide value to `to_bits` as the original library does:
// exact for 5 and 6 bits (31 -> 255, 63 -> 255); 4-bit 15 gives 254.
int widen_bits(int value, int from_bits, int to_bits);

}  // namespace soil_standin
