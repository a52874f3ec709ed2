// SOIL_load_image, SOIL_load_image_from_memory and SOIL_free_image_data.
#include "platform/soil/SOIL.h"

#include "platform/soil/last_result.h"
#include "platform/soil/picture_decoder.h"
#include "shared/whole_file.h"

#include <cstdlib>
#include <vector>

namespace {

// Takes the picture by value, so its pixels are freed with it unless they are released to the
// caller. On failure the three outputs keep whatever they held. On success `channels` gets the
// picture's own count, not the forced one: an RGB file loaded with force_channels 4 reports 3
// though each pixel takes 4 bytes.
unsigned char* hand_out(soil_standin::DecodedPicture picture, int* width, int* height,
                        int* channels, const char* success)
{
    if (!picture.pixels) {
        soil_standin::set_last_result(picture.reason);
        return nullptr;
    }
    if (width != nullptr)
        *width = picture.width;
    if (height != nullptr)
        *height = picture.height;
    if (channels != nullptr)
        *channels = picture.channels;
    soil_standin::set_last_result(success);
    // Ownership passes to the caller here, who gives the buffer back through SOIL_free_image_data.
    return picture.pixels.release();
}

}  // namespace

unsigned char* SOIL_load_image(const char* filename, int* width, int* height, int* channels,
                               int force_channels)
{
    std::vector<uint8_t> bytes;
    if (!read_whole_file(filename, bytes)) {
        soil_standin::set_last_result("can't fopen");
        return nullptr;
    }
    return hand_out(soil_standin::decode_picture(bytes.data(), bytes.size(), force_channels,
                                                 soil_standin::image_library_max_pixels),
                    width, height, channels, "Image loaded");
}

unsigned char* SOIL_load_image_from_memory(const unsigned char* const buffer, int buffer_length,
                                           int* width, int* height, int* channels,
                                           int force_channels)
{
    // Must come before the cast to size_t, which would turn -1 into the largest possible length.
    if (buffer_length < 0) {
        soil_standin::set_last_result("bad buffer length");
        return nullptr;
    }
    return hand_out(soil_standin::decode_picture(buffer, size_t(buffer_length), force_channels,
                                                 soil_standin::image_library_max_pixels),
                    width, height, channels, "Image loaded from memory");
}

// Matches the malloc family the decoders allocate from; a null pointer is a no-op.
void SOIL_free_image_data(unsigned char* img_data) { std::free(img_data); }
