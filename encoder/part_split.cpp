#include "encoder/part_split.h"

#include "encoder/payload_analysis.h"

#include <algorithm>
#include <cstring>

namespace {

// First index in [from, end) whose byte is not 0, or end.
uint32_t skip_zeros(const uint8_t* bytes, uint32_t from, uint32_t end)
{
    // memcpy reads the word at any alignment; a word with a non-zero byte is left to the byte loop
    // below.
    while (from + 8 <= end) {
        uint64_t word;
        std::memcpy(&word, bytes + from, 8);
        if (word != 0)
            break;
        from += 8;
    }
    while (from < end && bytes[from] == 0)
        ++from;
    return from;
}

PartEnd end_of_patch(const uint8_t* bytes, uint32_t size, uint32_t pos)
{
    PartEnd end;
    end.index = size - 1;
    uint32_t i = end.index;
    while (i > pos && bytes[i - 1] == 0)
        --i;
    end.run = end.index - i;
    end.run_start = i;
    return end;
}

}  // namespace

PartEnd find_part_end(const uint8_t* bytes, uint32_t size, uint32_t pos, bool ips,
                      uint32_t threshold, uint64_t limit)
{
    if (ips)
        return end_of_patch(bytes, size, pos);
    // The room test first holds at pos + limit + 1.
    const uint32_t hard = static_cast<uint32_t>(std::min<uint64_t>(size - 1, pos + limit + 1));
    PartEnd end;
    uint32_t i = pos;
    while (i < hard) {
        if (bytes[i] != 0) {
            // The non-zero byte that ends the run belongs to this part. With threshold 80, data in
            // 0 to 99, zeros in 100 to 199 and data at 200 give index 200, run 100 and run_start
            // 100; a run of exactly 80 does not cut.
            if (end.run > threshold)
                break;
            end.run = 0;
            const void* zero = std::memchr(bytes + i, 0, hard - i);
            if (!zero) {
                i = hard;
                break;
            }
            i = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - bytes);
        }
        if (end.run == 0)
            end.run_start = i;
        const uint32_t next = skip_zeros(bytes, i, hard);
        end.run += next - i;
        i = next;
    }
    end.index = i;
    return end;
}

uint64_t part_room(uint32_t max_width, uint32_t max_height, uint32_t block_size)
{
    const uint64_t room = uint64_t{3} * max_width * (max_height - 1);
    return room > block_size ? room - block_size : 0;
}
