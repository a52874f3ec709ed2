#include "engine/payload_decoding.h"

#include "engine/key_stream.h"
#include "engine/log.h"

namespace {

bool hidden_form_fits(const FoundRect& rect, uint32_t group)
{
    // Widened to 64 bits first: in 32 bits the product or the sum could wrap to a small value and
    // pass the check.
    const uint64_t end = static_cast<uint64_t>(rect.header.data_offset) +
                         static_cast<uint64_t>(rect.header.file_size) * group;
    return end <= rect.bytes.size();
}

// Payload byte j is the OR of the low `bits` bits of the `8 / bits` stream
// bytes from data_offset + j * (8 / bits), the first giving the lowest bits.
// Writing byte j only overwrites stream bytes already read.
void gather_low_bits(FoundRect& rect, uint32_t bits)
{
    const uint32_t group = 8 / bits;
    // With bits = 2, group is 4 and mask is 0x03: four stream bytes whose low bits are 1, 2, 3 and
    // 0 give 1 | 2 << 2 | 3 << 4 = 0x39.
    const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
    uint8_t* payload = rect.bytes.data() + rect.header.data_offset;
    for (uint32_t j = 0; j < rect.header.file_size; ++j) {
        const uint8_t* from = payload + static_cast<size_t>(j) * group;
        uint32_t value = 0;
        for (uint32_t k = 0; k < group; ++k)
            value |= static_cast<uint32_t>(from[k] & mask) << (k * bits);
        payload[j] = static_cast<uint8_t>(value);
    }
}

}  // namespace

bool payload_fits(const FoundRect& rect)
{
    return static_cast<uint64_t>(rect.header.data_offset) + rect.header.file_size <=
           rect.bytes.size();
}

CountedResult unhide_payload(FoundRect* rect)
{
    if (!rect || rect->bytes.empty())
        return {EngineResult::missing_input};
    if ((rect->header.flags & (HIDED | PARTED_FILE)) != HIDED)
        return {EngineResult::not_qualified};
    const uint32_t bits = params_low(rect->header.params);
    if (bits != 1 && bits != 2 && bits != 4) {
        log_message("Unable to 'unhide' the image : param invalid or program version obselete\n");
        return {EngineResult::malformed};
    }
    if (!hidden_form_fits(*rect, 8 / bits))
        return {EngineResult::malformed};
    gather_low_bits(*rect, bits);
    rect->header.flags = static_cast<uint16_t>(rect->header.flags & ~HIDED);
    rect->header.params &= 0xFFFF0000u;
    write_back_header(*rect);
    return {EngineResult::ok, bits};
}

void decipher_with_password(FoundRect* rect, const char* password)
{
    if (!rect || !password || (rect->header.flags & (CRYPTED | HIDED)) != CRYPTED ||
        !payload_fits(*rect))
        return;
    key_stream_seed(password);
    decipher_bytes(rect->bytes.data() + rect->header.data_offset, rect->header.file_size);
    rect->header.flags = static_cast<uint16_t>(rect->header.flags & ~CRYPTED);
}

void decipher_with_home_key(FoundRect* rect)
{
    if (!rect || (rect->header.flags & (KR404_CRYPTED | HIDED)) != KR404_CRYPTED ||
        !payload_fits(*rect))
        return;
    key_stream_seed_home();
    decipher_bytes(rect->bytes.data() + rect->header.data_offset, rect->header.file_size);
    rect->header.flags = static_cast<uint16_t>(rect->header.flags & ~KR404_CRYPTED);
}
