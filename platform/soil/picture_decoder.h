// Decoding a picture file held in memory into 8-bit pixels, with the
// original library's rules: DDS by its own reader, BMP, PNG, JPEG, TGA, PSD
// and HDR by stb_image (no other decoder is compiled in; 8-bit RGB and RGBA
// PNG by the fast decoder where the tree has it), and the channel count
// reported being the picture's own whatever layout was asked for.
#pragma once

#include "shared/heap_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soil_standin {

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

// Why a picture was not decoded.
enum class DecodeFailure {
    none,
    not_a_picture,        // no decoder knows it, or it is damaged: `reason` says how
    more_than_its_bytes,  // its header claims more pixels than its bytes can hold
    more_than_the_cap,    // its header claims more pixels than the caller decodes
    out_of_memory,
};

struct DecodedPicture {
    PixelBuffer pixels;  // rows top first; empty on failure
    int width = 0;
    int height = 0;
    int channels = 0;  // the picture's own channel count
    DecodeFailure failure = DecodeFailure::none;
    const char* reason = nullptr;  // the decoder's own static text, on every failure
    ClaimedSize claimed;           // what the header claims, on the two claim failures
};

// Decodes the picture, forced to a layout: force_channels 0 keeps the
// picture's own, 1 to 4 ask for L, LA, RGB, RGBA. Before any pixel is
// decoded, a header that claims more pixels than its bytes can hold (past
// the million any file may claim), or more than `max_pixels`, is refused, in
// that order: a lie is told as a lie.
DecodedPicture decode_picture(const uint8_t* bytes, size_t length, int force_channels,
                              uint64_t max_pixels);

// The same for a file the caller gives up, moved in and empty on return: a
// PNG of several IDAT chunks has its data joined in place rather than copied,
// and its bytes are freed once inflated, so that a large picture does not
// hold its file, a copy of its data and its pixels at once.
DecodedPicture decode_given_up_picture(std::vector<uint8_t>&& file, int force_channels,
                                       uint64_t max_pixels);

// The most pixels the image library's calls decode, 16384 x 16384 (768 MiB
// of RGB), as stb_image takes STBI_MAX_DIMENSIONS.
constexpr uint64_t image_library_max_pixels = uint64_t{1} << 28;

// Converts width x height pixels from `from` to `to` channels (1 to 4) with
// stb_image's rules (grey = (77 R + 150 G + 29 B) >> 8, alpha 255 when added).
// Takes `pixels` and gives a new buffer, empty when memory cannot be had.
PixelBuffer convert_channels(PixelBuffer pixels, int from, int to, int width, int height);

}  // namespace soil_standin
