// Where the hide driver cuts a file into parts: a part ends at the first
// non-zero byte after a run of more than `threshold` zero bytes, or at the
// byte that takes it past `limit` + 1 bytes, or at the file's last byte. An
// IPS patch is never cut. Indexes are byte positions in the file.
#pragma once

#include <cstdint>

struct PartEnd {
    uint32_t index = 0;      // the part's last byte
    uint32_t run = 0;        // zero bytes directly before `index`, within the part
    uint32_t run_start = 0;  // first byte of that run (meaningful when run > 0)
};

// The end of the part that starts at `pos` (< size). Skips non-zero stretches
// with memchr and zero runs a word at a time, so a cut costs about one pass
// of memory bandwidth over the part.
PartEnd find_part_end(const uint8_t* bytes, uint32_t size, uint32_t pos, bool ips,
                      uint32_t threshold, uint64_t limit);

// The `limit` of find_part_end for pictures of at most max_width x
// max_height pixels whose header is followed by `block_size` bytes of check
// block: a maximal picture's bytes with one row left for the header, less
// the block (0 when the block leaves no room).
uint64_t part_room(uint32_t max_width, uint32_t max_height, uint32_t block_size);
