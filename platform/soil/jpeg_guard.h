// A check run before stb_image's JPEG reader, for two faults of Debian's
// stb_image 2.27 that hostile files reach:
// - it builds each Huffman table from the 16 code counts of a DHT segment
//   without checking that they add up to at most 256 symbols, and writes past
//   its 257-byte size table and 256-byte value table when they do not;
// - it decodes a scan with whatever tables the scan header names, also ones no
//   DHT segment has defined: those are uninitialised memory, and decoding
//   through them reads far outside the tables.
// Such files are refused here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soil_standin {

bool looks_like_jpeg(const uint8_t* bytes, size_t length);

// Walks the file's markers as the reader does (segments by their length,
// entropy-coded data byte by byte up to the next marker). Returns null when
// the reader can take the file, or the reason it must not: a DHT table
// declaring more than 256 symbols ("bad DHT header"), or a scan that needs a
// table not defined before it ("Huffman table not defined").
const char* jpeg_table_fault(const uint8_t* bytes, size_t length);

}  // namespace soil_standin
