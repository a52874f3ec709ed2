// A check run before stb_image's JPEG reader: Debian's stb_image 2.27 builds
// each Huffman table from the 16 code counts of a DHT segment without checking
// that they add up to at most 256 symbols, and writes past its 257-byte size
// table and 256-byte value table when they do not. Such a file is refused here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soil_standin {

bool looks_like_jpeg(const uint8_t* bytes, size_t length);

// Walks the file's markers as the reader does (segments by their length,
// entropy-coded data byte by byte up to the next marker) and returns false
// when a DHT table declares more than 256 symbols.
bool jpeg_huffman_tables_fit(const uint8_t* bytes, size_t length);

}  // namespace soil_standin
