// Pictures whose header claims more pixels than a screen capture has are left
// out of the image targets, as the image fuzzers of large projects do: their
// decoding is legitimate but only slows the search with huge allocations.
#pragma once

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_PSD
#define STBI_ONLY_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "platform/soil/jpeg_guard.h"

#include <cstddef>
#include <cstdint>

constexpr uint64_t fuzz_max_picture_pixels = 4096ull * 1024;

inline uint32_t fuzz_u32le(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// True when the picture is small enough to decode (or its size is unknown to
// the header probe, in which case the decoder's own refusal is what we test).
inline bool fuzz_picture_size_ok(const uint8_t* data, size_t size)
{
    if (size >= 20 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ') {
        const uint64_t height = fuzz_u32le(data + 12);
        const uint64_t width = fuzz_u32le(data + 16);
        return width * height <= fuzz_max_picture_pixels;
    }
    int width = 0, height = 0, channels = 0;
    if (size > 0x7FFFFFFF)
        return false;
    // The probe is stb itself: a JPEG it would mis-read goes straight to the
    // decoder under test, whose guard must refuse it.
    if (soil_standin::looks_like_jpeg(data, size) && soil_standin::jpeg_table_fault(data, size))
        return true;
    if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels))
        return uint64_t(width) * uint64_t(height) <= fuzz_max_picture_pixels;
    return true;
}
