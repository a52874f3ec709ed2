// Pictures whose header claims more pixels than a screen capture has are left
// out of the image targets, as the image fuzzers of large projects do: their
// decoding is legitimate but only slows the search with huge allocations.
#pragma once

#include "platform/soil/picture_decoder.h"

#include <cstddef>
#include <cstdint>

constexpr uint64_t fuzz_max_picture_pixels = 4096ull * 1024;

// True when the picture is small enough to decode (or its size is unknown to
// the header probe, in which case the decoder's own refusal is what we test).
inline bool fuzz_picture_size_ok(const uint8_t* data, size_t size)
{
    soil_standin::ClaimedSize claimed;
    if (!soil_standin::read_claimed_size(data, size, claimed))
        return true;
    return uint64_t(claimed.width) * claimed.height <= fuzz_max_picture_pixels;
}
