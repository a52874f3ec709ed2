// A check run before stb_image's PNG reader: Debian's stb_image 2.27 sizes
// its buffer for the compressed data from each IDAT chunk's declared length
// before it reads the chunk, so a file of a hundred bytes whose IDAT claims
// two gigabytes makes it reserve them, only to find the bytes missing. Such a
// file is refused here, with the reader's own reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soil_standin {

bool looks_like_png(const uint8_t* bytes, size_t length);

// Walks the chunks up to IEND as the reader does. Returns null when every
// IDAT chunk lies whole within the file, else "outofdata".
const char* png_data_fault(const uint8_t* bytes, size_t length);

}  // namespace soil_standin
