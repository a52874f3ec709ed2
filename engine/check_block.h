// The check block: what a rect says about the file it holds, so that a
// reader can tell a damaged picture, a wrong password and a missing part from
// a good file. It lies in the rect's byte stream between the 80-byte header
// and the payload (data_offset = 80 + its length), in plain bytes even when
// the payload is hidden in low bits; a reader that knows nothing of it reads
// the payload where data_offset says and never sees it. Layout, little-endian
// (engine/FORMAT.md):
//
//   0  4  magic "GVCK"
//   4  2  version, 1 or more; a later version only appends fields
//   6  2  length of the whole block in bytes
//   8  8  XXH3-64 of this rect's stored payload (after unhiding, before
//         deciphering: as the picture holds it)
//  16  8  XXH3-64 of the whole file as extraction writes it (deciphered,
//         known header restored, stub appended, every part in order)
//  24  8  the whole file's size in bytes, as written
//  32  4  the number of parts of the file (1 when it is not split)
//  36  2  n, the length of the UTF-8 name (0: the header's field is the name)
//  38  n  the name in UTF-8, no terminator
//  38+n   fields of later versions, skipped by this reader
#pragma once

#include "engine/found_rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::array<uint8_t, 4> check_block_magic = {'G', 'V', 'C', 'K'};
constexpr uint16_t check_block_version = 1;
constexpr uint32_t check_block_fixed_size = 38;  // every field before the name
// The block's length is a 16-bit field.
constexpr uint32_t check_block_max_name = 0xFFFF - check_block_fixed_size;

struct CheckBlock {
    uint16_t version = check_block_version;
    uint64_t payload_checksum = 0;
    uint64_t file_checksum = 0;
    uint64_t file_size = 0;
    uint32_t part_count = 1;
    std::string name;  // UTF-8; empty when the header's 42-byte field is the name
};

// The block's length in bytes for a name of `name_size` bytes.
inline uint32_t check_block_size(size_t name_size)
{
    return check_block_fixed_size + static_cast<uint32_t>(name_size);
}

// The block's bytes (version 1); the name must be at most check_block_max_name
// bytes.
std::vector<uint8_t> encode_check_block(const CheckBlock& block);

enum class CheckBlockRead {
    absent,     // no block: the bytes before the payload do not open with its magic
    valid,      // `block` holds it
    malformed,  // the magic is there, but a length or field does not hold
};

struct CheckBlockResult {
    CheckBlockRead read = CheckBlockRead::absent;
    CheckBlock block;
};

// Reads the `size` bytes at `bytes`, the room between a header and its
// payload. Every length is checked against `size`; fields a later version
// added are skipped. A name that is not UTF-8, or that holds a zero byte, is
// malformed.
CheckBlockResult decode_check_block(const uint8_t* bytes, size_t size);

// The block of a rect: the bytes from 80 up to data_offset, when data_offset
// lies past the header and within the rect's bytes (absent otherwise).
CheckBlockResult read_check_block(const FoundRect& rect);
