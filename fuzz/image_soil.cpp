// Debian's libSOIL, as the Linux tool decodes pictures with it. The library
// itself is not instrumented: coverage comes from the seeds and the
// stand-in's corpus, and ASan still sees its heap through malloc.
#include "fuzz/picture_size_cap.h"

#include <SOIL/SOIL.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF || !fuzz_picture_size_ok(data, size))
        return 0;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = SOIL_load_image_from_memory(data, static_cast<int>(size), &width,
                                                        &height, &channels, SOIL_LOAD_RGB);
    if (pixels && width > 0 && height > 0) {
        volatile unsigned char last = pixels[size_t(width) * size_t(height) * 3 - 1];
        (void)last;
    }
    SOIL_free_image_data(pixels);
    return 0;
}
