// Decodes the PNG pictures screenshots are made of, 8-bit RGB and RGBA
// without interlacing, faster than a general decoder: the chunks read and
// checked (png_chunks.h), the image data inflated at once by libdeflate into
// one buffer of height x (row bytes + 1), and the rows unfiltered in place,
// packed together as they go, so that the buffer inflated into is the one
// the pixels are given in. Every other kind of PNG is left to the caller's
// general decoder.
#pragma once

#include "shared/heap_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png_decoder {

enum class PngOutcome {
    decoded,
    refused,    // a picture of the kind this decoder takes, but unsound: `failure` says why
    not_taken,  // another kind of PNG, or another layout asked for
};

struct TruecolourPng {
    PngOutcome outcome = PngOutcome::not_taken;
    // width x height pixels of `layout` bytes, rows top first, no padding.
    PixelBuffer pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0;               // the picture's own: 3 (RGB) or 4 (RGBA)
    int layout = 0;                 // bytes per pixel given: 3 or 4
    const char* failure = nullptr;  // static text when refused
};

// force_channels as stb_image takes it: 0 (the picture's own layout), 3
// (RGB: alpha dropped) or 4 (RGBA pictures only); other requests are not
// taken. A picture of more than `max_pixels` pixels, or whose data cannot
// hold its rows, is refused before any memory is taken for its pixels.
// The file's bytes are left as they are: data in several IDAT chunks is
// joined into a buffer of its own.
TruecolourPng decode_truecolour_png(const uint8_t* bytes, size_t length, int force_channels,
                                    uint64_t max_pixels);

// The same for a file the caller gives up: data in several IDAT chunks is
// joined in place in `file`, once every chunk's length and CRC is checked,
// and `file` is emptied, its memory freed, as soon as its data is inflated,
// before the rows are unfiltered. When the outcome is not_taken, `file` is
// as it was, byte for byte, for the general decoder; otherwise it is empty.
TruecolourPng decode_truecolour_png_in_place(std::vector<uint8_t>& file, int force_channels,
                                             uint64_t max_pixels);

}  // namespace png_decoder
