// Turns 32-bit pixels as GetDIBits delivers them (blue, green, red, unused)
// into the RGB buffer the extraction engine reads (red, green, blue). Rows
// are whatever order the source has; no padding on either side.
#pragma once

#include <cstddef>
#include <cstdint>

// One pass with a running output position: rgb[3i..3i+2] = bgrx[4i+2], bgrx[4i+1],
// bgrx[4i]. `rgb` holds pixel_count * 3 bytes, `bgrx` pixel_count * 4.
void convert_bgrx_to_rgb(const uint8_t* bgrx, uint8_t* rgb, size_t pixel_count);

// width * height * bytes_per_pixel, or 0 when a side is not positive or the
// product does not fit in size_t (a 32-bit value in the Windows build).
size_t pixel_buffer_size(long width, long height, unsigned bytes_per_pixel);
