/*
 * Steps from chunk to chunk by declared lengths alone, with no CRC check and no decompression,
 * until IEND, a fault or the end of the bytes. Input without the PNG signature gives no fault.
 */
#include "platform/soil/png_guard.h"

#include <cstring>

namespace soil_standin {
namespace {

constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t chunk_head = 8;  // 4-byte length, 4-byte type
constexpr size_t chunk_crc = 4;

uint64_t u32be(const uint8_t* p)
{
    return uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3];
}

bool chunk_is(const uint8_t* head, const char* type) { return std::memcmp(head + 4, type, 4) == 0; }

}  // namespace

bool looks_like_png(const uint8_t* bytes, size_t length)
{
    return length >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

const char* png_data_fault(const uint8_t* bytes, size_t length)
{
    if (!looks_like_png(bytes, length))
        return nullptr;
    uint64_t pos = sizeof signature;
    while (pos + chunk_head <= length) {
        const uint8_t* head = bytes + pos;
        const uint64_t data_length = u32be(head);
        if (chunk_is(head, "IEND"))
            break;
        // The loop condition keeps this subtraction from going below zero.
        if (chunk_is(head, "IDAT") && data_length > length - (pos + chunk_head))
            return "outofdata";
        // Summed in 64 bits, so a length near 2^32 cannot wrap pos back into the file.
        pos += chunk_head + data_length + chunk_crc;
    }
    return nullptr;
}

}  // namespace soil_standin
