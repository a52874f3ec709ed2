// The fast PNG decoder (platform/png_decoder) where the tree has it: the
// Linux tool and the page. It takes 8-bit RGB and RGBA pictures without
// interlacing; every other PNG goes on to stb_image.
#pragma once

#include "platform/soil/picture_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soil_standin {

// True when the fast decoder took the file: `picture` then holds its pixels
// or its failure. False leaves `picture` untouched.
bool decode_png_fast(const uint8_t* bytes, size_t length, int force_channels,
                     DecodedPicture& picture);

// The same for a file the caller gives up: true leaves `file` empty (its
// bytes overwritten, then freed once inflated); false leaves it as it was.
bool decode_png_fast_in_place(std::vector<uint8_t>& file, int force_channels,
                              DecodedPicture& picture);

}  // namespace soil_standin
