#include "cli/memory_reuse.h"

#include <cstdlib>  // defines __GLIBC__ with the C library's other headers
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keep_picture_memory_for_reuse()
{
#if defined(__GLIBC__)
    // 32 MiB is the largest mmap threshold glibc takes on 64-bit systems
    // (a 3840 x 2160 RGB picture is 24.9 MB); freed heap memory stays with the
    // process rather than being trimmed after each picture.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}
