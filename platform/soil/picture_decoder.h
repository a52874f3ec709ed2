// Decoding a picture file held in memory into 8-bit pixels, with the
// original library's rules: DDS by its own reader, BMP, PNG, JPEG, TGA, PSD
// and HDR by stb_image (no other decoder is compiled in), and the channel
// count reported being the picture's own whatever layout was asked for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace soil_standin {

struct DecodedPicture {
    unsigned char* pixels = nullptr;  // malloc'd, rows top first; the caller frees it
    int width = 0;
    int height = 0;
    int channels = 0;               // the picture's own channel count
    const char* failure = nullptr;  // static text when `pixels` is null
};

// force_channels: 0 keeps the picture's layout, 1 to 4 ask for L, LA, RGB, RGBA.
DecodedPicture decode_picture(const uint8_t* bytes, size_t length, int force_channels);

// The size a picture's header claims, read without decoding a pixel (DDS by
// its own header fields, the other formats by stb_image's probe), and the
// most pixels one byte of that format can stand for, its best compression:
// a file that claims more pixels than its bytes can hold lies about its size.
struct ClaimedSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixels_per_byte = 0;
};

// False when no decoder knows the header.
bool read_claimed_size(const uint8_t* bytes, size_t length, ClaimedSize& size);

// Converts width x height pixels from `from` to `to` channels (1 to 4) with
// stb_image's rules (grey = (77 R + 150 G + 29 B) >> 8, alpha 255 when added).
// Takes ownership of `pixels` (freed in every case) and returns a new malloc'd
// buffer, or nullptr when memory cannot be had.
unsigned char* convert_channels(unsigned char* pixels, int from, int to, int width, int height);

}  // namespace soil_standin
