// Memory for a decoded picture, from malloc (the caller frees it with
// free()). Blocks of several megabytes start on a 2 MiB boundary and ask the
// system for huge pages, so that a screenshot's 25 MB is touched in a dozen
// faults instead of six thousand; where the C library keeps freed memory
// (see the tool's memory reuse), the next picture of a thread gets the same
// block back, faults already paid.
#pragma once

#include <cstddef>

namespace png_decoder {

// Null when the memory cannot be had.
unsigned char* allocate_pixel_memory(size_t bytes);

}  // namespace png_decoder
