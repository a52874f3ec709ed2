// The Windows build's picture decoders (stb's BMP, PNG, JPEG, TGA, PSD, HDR
// readers and our DDS reader), built natively: pictures come from the web.
#include "fuzz/picture_size_cap.h"
#include "platform/soil/SOIL.h"

#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF || !fuzz_picture_size_ok(data, size))
        return 0;
    // The program asks for RGB (the extraction buffer) and for the picture's
    // own layout (textures); both paths are exercised.
    for (int force : {SOIL_LOAD_RGB, SOIL_LOAD_AUTO}) {
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = SOIL_load_image_from_memory(data, static_cast<int>(size), &width,
                                                            &height, &channels, force);
        if (pixels) {
            const int out_channels = force == SOIL_LOAD_AUTO ? channels : 3;
            // stb's PSD and HDR readers accept a picture 0 pixels high or
            // wide: an empty picture, not a fault.
            if (width < 0 || height < 0 || out_channels < 1 || out_channels > 4)
                std::abort();
            // Touch the last byte: the buffer must be as large as it says.
            const size_t bytes = size_t(width) * size_t(height) * size_t(out_channels);
            if (bytes > 0) {
                volatile unsigned char last = pixels[bytes - 1];
                (void)last;
            }
        }
        SOIL_free_image_data(pixels);
    }
    return 0;
}
