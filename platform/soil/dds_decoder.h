// Decoding of a DDS file into pixels: the first mipmap level of each face
// (cube map faces stacked top to bottom, as the original library does), DXT
// blocks to RGBA, uncompressed pixels to RGB or RGBA through their masks.
#pragma once

#include "platform/soil/dds_header.h"
#include "platform/soil/picture_decoder.h"

namespace soil_standin {

// Channels the decoder produces for the surface: 4 for DXT, 3 or 4 (with an
// alpha mask) for uncompressed pixels.
int dds_decoded_channels(const DdsSurface& surface);

// Decodes one level of w x h pixels whose bytes start at `source` (the caller
// has checked that dds_level_size bytes are there) into `dest`, rows top
// first, dds_decoded_channels bytes per pixel.
void decode_dds_level(const DdsSurface& surface, const uint8_t* source, uint32_t w, uint32_t h,
                      uint8_t* dest);

// The whole file: SOIL's channel rules. Asked for 1 to 4 channels, the pixels
// are converted and the reported count is the decoder's own; asked for none,
// four channels whose alphas are all 255 drop to three, reported as 3.
DecodedPicture decode_dds(const uint8_t* bytes, size_t length, int force_channels);

}  // namespace soil_standin
