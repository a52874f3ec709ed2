// SOIL_load_OGL_texture, SOIL_load_OGL_texture_from_memory and
// SOIL_create_OGL_texture (Windows only).
#include "platform/soil/SOIL.h"

#include "platform/soil/last_result.h"
#include "platform/soil/picture_decoder.h"
#include "platform/soil/texture_creation.h"
#include "shared/whole_file.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// The direct DDS path first when asked for (the original library then falls
// back to decoding whatever the reason), else decode and make a texture.
unsigned int texture_from_bytes(const uint8_t* bytes, size_t length, int force_channels,
                                unsigned int reuse_texture_id, unsigned int flags)
{
    // This path is not given force_channels, so a DDS uploaded directly ignores the requested
    // layout.
    if ((flags & SOIL_FLAG_DDS_LOAD_DIRECT) != 0) {
        const unsigned int id =
            soil_standin::upload_dds_directly(bytes, length, reuse_texture_id, flags);
        if (id != 0)
            return id;
    }
    const auto picture = soil_standin::decode_picture(bytes, length, force_channels,
                                                      soil_standin::image_library_max_pixels);
    // A force_channels outside 0 to 4 ends here too, because decode_picture refuses it.
    if (!picture.pixels) {
        soil_standin::set_last_result(picture.reason);
        return 0;
    }
    // The layout of the pixels in memory, which picture.channels does not give when one was
    // forced. For an RGB file with force_channels 4 the picture reports 3, but the buffer holds 4
    // bytes per pixel; passing 3 would misplace every pixel after the first. With 0 the two agree.
    const int channels =
        force_channels >= 1 && force_channels <= 4 ? force_channels : picture.channels;
    // The pixels are only lent: `picture` still owns them and frees them when this function
    // returns.
    return soil_standin::create_texture(picture.pixels.get(), picture.width, picture.height,
                                        channels, reuse_texture_id, flags);
}

}  // namespace

unsigned int SOIL_load_OGL_texture(const char* filename, int force_channels,
                                   unsigned int reuse_texture_ID, unsigned int flags)
{
    std::vector<uint8_t> bytes;
    // Only a failed read is reported here; a file that was read but cannot be decoded gets the
    // decoder's reason in texture_from_bytes.
    if (!read_whole_file(filename, bytes)) {
        soil_standin::set_last_result("can't fopen");
        return 0;
    }
    return texture_from_bytes(bytes.data(), bytes.size(), force_channels, reuse_texture_ID, flags);
}

unsigned int SOIL_load_OGL_texture_from_memory(const unsigned char* const buffer, int buffer_length,
                                               int force_channels, unsigned int reuse_texture_ID,
                                               unsigned int flags)
{
    // Checked while the length is still signed, since as a size_t a negative value would pass for
    // a huge buffer.
    if (buffer_length < 0) {
        soil_standin::set_last_result("bad buffer length");
        return 0;
    }
    return texture_from_bytes(buffer, size_t(buffer_length), force_channels, reuse_texture_ID,
                              flags);
}

unsigned int SOIL_create_OGL_texture(const unsigned char* const data, int width, int height,
                                     int channels, unsigned int reuse_texture_ID,
                                     unsigned int flags)
{
    // No decoding takes place, so `channels` must describe the layout of `data` as it lies in
    // memory.
    return soil_standin::create_texture(data, width, height, channels, reuse_texture_ID, flags);
}
