// S3TC compression of texture pixels with stb_dxt, as the library does for
// SOIL_FLAG_COMPRESS_TO_DXT: 1 or 3 channels become DXT1 (8 bytes a block),
// 2 or 4 channels DXT5 (16 bytes). Blocks run left to right, top to bottom;
// the right and bottom edges are padded by repeating the last column and row.
// Block rows are shared out among threads, as a full-screen capture has half
// a million blocks.
#pragma once

#include "platform/soil/texture_pixels.h"

#include <cstdint>
#include <vector>

namespace soil_standin {

// Bytes of the compressed picture.
size_t dxt_size(int width, int height, int channels);

// Compresses the source's texture rows into `out`; false when memory (or a
// thread) cannot be had. `threads` 0 uses every processor.
bool compress_to_dxt(const PixelSource& source, std::vector<uint8_t>& out, unsigned threads = 0);

}  // namespace soil_standin
