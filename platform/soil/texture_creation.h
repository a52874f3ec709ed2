// Making a 2D texture the way the original library does (Windows only): the
// pixels flipped, made NTSC-safe and alpha-multiplied as the flags ask,
// brought to a power of two when the context lacks non-power-of-two textures
// (and under its size limit), compressed to DXT1/DXT5 when S3TC is there and
// asked for, uploaded, filtered linearly and clamped (or repeated). DDS files
// can also go to the context as they are (SOIL_FLAG_DDS_LOAD_DIRECT).
// Both calls need a current context, set SOIL_last_result and return the
// texture name or 0. The caller keeps its pixels and bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soil_standin {

unsigned int create_texture(const uint8_t* data, int width, int height, int channels,
                            unsigned int reuse_texture_id, unsigned int flags);

// Uploads every mipmap level of a DDS file without any processing: DXT1, DXT3
// and DXT5 as compressed textures (only with S3TC), uncompressed pixels as
// RGB or RGBA. Cube maps and DXT2/DXT4 are refused (returns 0).
unsigned int upload_dds_directly(const uint8_t* bytes, size_t length, unsigned int reuse_texture_id,
                                 unsigned int flags);

}  // namespace soil_standin
