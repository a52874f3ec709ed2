// The page's PNG writer: 8-bit RGB pictures (colour type 2, no interlace),
// every row with filter 0, the rows deflated at once by libdeflate into one
// zlib stream in one IDAT chunk. Integers in the file are big-endian; each
// chunk ends with the CRC-32 of its type and data.
#pragma once

#include <cstdint>
#include <cstdio>

// Writes width x height pixels (`rgb`: 3 bytes a pixel, rows top first, only
// read) as a whole PNG file to `file`, which stays open and the caller's.
// 0, or the errno of what failed (ENOMEM when libdeflate's compressor could
// not be had, EINVAL for a size a PNG chunk cannot hold).
int write_page_png(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb);
