// Pictures come from the web: any bytes must decode to pixels or to a refusal
// with a reason, never read or write out of bounds, and decoded pixels must
// be exactly the size reported. The first byte picks force_channels.
#include "platform/soil/SOIL.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A few header bytes can ask for gigabytes (stb_image allocates the picture
// before it reads the pixels); past 48 MiB the allocation fails, which the
// decoders report as out of memory, so the fuzzer stays fast.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=48:allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int force = data[0] % 5;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels =
        SOIL_load_image_from_memory(data + 1, int(size - 1), &w, &h, &channels, force);
    if (pixels == nullptr) {
        if (SOIL_last_result() == nullptr) std::abort();
        return 0;
    }
    if (w < 1 || h < 1 || channels < 1 || channels > 4) std::abort();
    const size_t bytes = size_t(w) * size_t(h) * size_t(force != 0 ? force : channels);
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += pixels[i];
    SOIL_free_image_data(pixels);
    return int(sum & 0);
}
