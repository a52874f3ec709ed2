/*
 * Reorders GetDIBits pixels into packed RGB and works out the buffer sizes its callers hand to
 * malloc.
 */
#include "app/pixel_conversion.h"

#include <cstdint>

void convert_bgrx_to_rgb(const uint8_t* bgrx, uint8_t* rgb, size_t pixel_count)
{
    const uint8_t* in = bgrx;
    uint8_t* out = rgb;
    for (size_t i = 0; i < pixel_count; ++i) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        in += 4;
        out += 3;
    }
}

size_t pixel_buffer_size(long width, long height, unsigned bytes_per_pixel)
{
    if (width <= 0 || height <= 0 || bytes_per_pixel == 0)
        return 0;
    const uint64_t size =
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytes_per_pixel;
    // Dividing back exposes a product that wrapped; the second test refuses what a 32-bit size_t
    // cannot hold, such as 40000 x 30000 x 4 = 4,800,000,000.
    if (size / bytes_per_pixel / static_cast<uint64_t>(height) != static_cast<uint64_t>(width) ||
        size > SIZE_MAX)
        return 0;
    return static_cast<size_t>(size);
}
