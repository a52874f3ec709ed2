#include "encoder/low_bit_hiding.h"

#include <algorithm>

namespace {

// The fewest low bits per carrier byte that hold the payload behind the
// header (8 / bits carrier bytes per payload byte), or 0 when none does.
uint32_t bits_that_fit(uint64_t room, uint64_t offset, uint64_t size)
{
    if (room > offset + 8 * size)
        return 1;
    if (room > offset + 4 * size)
        return 2;
    if (room > offset + 2 * size)
        return 4;
    return 0;
}

// Payload byte j goes to carrier bytes offset + j * g ... + g - 1 (g = 8 /
// bits); the first of them takes its lowest bits. The inverse of unhiding.
void spread_payload(const uint8_t* payload, uint32_t size, uint8_t* carrier, int bits)
{
    const int group = 8 / bits;
    const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
    for (uint32_t j = 0; j < size; ++j) {
        uint8_t value = payload[j];
        for (int k = 0; k < group; ++k) {
            *carrier = static_cast<uint8_t>((*carrier & ~mask) | (value & mask));
            value = static_cast<uint8_t>(value >> bits);
            ++carrier;
        }
    }
}

}  // namespace

CountedResult hide_payload(FoundRect* rect, std::vector<uint8_t>& carrier, uint32_t carrier_width,
                           uint32_t carrier_height)
{
    if (!rect || carrier.empty())
        return {EngineResult::missing_input};
    if (rect->header.flags & (PARTED_FILE | HIDED))
        return {EngineResult::not_qualified};
    const uint64_t room = uint64_t{carrier_width} * 3 * carrier_height;
    const uint32_t offset = rect->header.data_offset;
    const uint32_t size = rect->header.file_size;
    if (carrier.size() != room || offset < rect_header_size ||
        uint64_t{offset} + size > rect->bytes.size())
        return {EngineResult::not_qualified};
    const uint32_t bits = bits_that_fit(room, offset, size);
    if (bits == 0)
        return {EngineResult::does_not_fit};

    // A check block between the header and the payload stays plain bytes, as
    // the header does: readers find it without unhiding anything.
    std::copy(rect->bytes.begin() + rect_header_size, rect->bytes.begin() + offset,
              carrier.begin() + rect_header_size);
    spread_payload(rect->bytes.data() + offset, size, carrier.data() + offset,
                   static_cast<int>(bits));
    rect->bytes = std::move(carrier);
    carrier.clear();
    rect->header.params = (rect->header.params & 0xFFFF0000u) | static_cast<uint32_t>(bits);
    rect->header.flags |= HIDED;
    rect->header.rect_width = carrier_width;
    rect->header.rect_height = carrier_height;
    write_back_header(*rect);
    return {EngineResult::ok, bits};
}
