// PNG encoding of the tool's pictures: 8-bit RGB, no row filter and the
// fastest deflate level, for pixels that are a file's bytes rather than an
// image. Linux encodes with libpng; the Windows console build, which has no
// libpng, over zlib alone (cli/zlib_png.h).
#pragma once

#include <cstdint>
#include <cstdio>

// Writes width x height pixels (3 bytes each, rows top first) as a whole
// PNG file to `file`, every write checked. 0, or the errno of the failed
// write (EIO when the library gave none).
int write_png(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb);
