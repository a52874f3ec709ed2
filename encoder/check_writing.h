// Writes the check block (engine/check_block.h) into the rects the hiding
// engine builds: what the whole file is (its checksum as extraction writes
// it, its size, its parts, its UTF-8 name), and the checksum of each rect's
// stored payload, taken after enciphering.
#pragma once

#include "engine/checksum.h"
#include "engine/found_rect.h"

#include <cstdint>
#include <string>

// What every part's block says of the whole file.
struct FileCheck {
    uint64_t file_checksum = 0;
    uint64_t file_size = 0;
    uint32_t part_count = 1;
    std::string name;  // UTF-8, or empty when the header's field is the name
};

// The whole-file checksum of file_check_for, taken a part at a time, in the
// order of the parts, so that no more of the file than one part need be held.
// `flags` are the hide flags.
class FileChecksum {
public:
    explicit FileChecksum(uint16_t flags) : flags_(flags) {}
    // Part 0 (a PE's is summed with its stamp), then every later part.
    void add_first_part(const uint8_t* bytes, uint32_t size);
    void add(const uint8_t* bytes, uint32_t size) { sum_.add(bytes, size); }
    uint64_t value() const { return sum_.value(); }

private:
    ChecksumStream sum_;
    uint16_t flags_;
};

// The file check of `bytes` (`size` bytes, split into `part_count` parts, the
// first of `first_part_size` bytes): the checksum of the file as extraction
// writes it, which is the file itself but for the stamp the analysis puts
// into a PE's DOS header. `flags` are the hide flags (FORCE stamps nothing).
FileCheck file_check_for(const uint8_t* bytes, uint32_t size, uint32_t first_part_size,
                         uint16_t flags, uint32_t part_count, const std::string& name);

// Fills the room that build_rect_with_block left between the header and the
// payload with the block: `file` and the checksum of the payload as it now
// lies in the rect. Call it after enciphering. False, with nothing written,
// when the room is not check_block_size(file.name.size()) bytes.
bool write_check_block(FoundRect& rect, const FileCheck& file);
