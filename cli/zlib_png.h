// Writes 24-bit RGB pixels as a PNG file over zlib alone, for the Windows
// console tool (Debian ships zlib for MinGW-w64, not libpng). The file is
// the plainest PNG: signature, IHDR (8 bits per channel, colour type 2, no
// interlace), IDAT chunks of one zlib stream whose rows all use filter 0,
// IEND. Every integer in the file is big-endian; each chunk ends with the
// CRC-32 of its type and data.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes `width` x `height` pixels (`rgb`: rows top first, 3 bytes a pixel,
// only read) to `file`, which stays open and owned by the caller. `level` is
// zlib's compression level, 1 (fastest) to 9. False when a write failed or
// zlib refused (errno holds the write's reason, or EIO).
bool write_png_with_zlib(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb,
                         int level);
