/*
 * Adapts the truecolour PNG decoder to the picture decoder's interface. Both entry points pass the
 * same pixel limit and hand the outcome to one translator, whose result tells the caller whether
 * to stop here or try the general decoder.
 */
#include "platform/soil/png_fast_path.h"

#include "platform/png_decoder/truecolour_png.h"

#include <utility>

namespace soil_standin {
namespace {

// stb_image's own limit, which the general path keeps: 2^30 bytes of
// pixels, so 2^28 pixels of RGBA.
constexpr uint64_t most_pixels = uint64_t{1} << 28;

bool take_outcome(png_decoder::TruecolourPng png, DecodedPicture& picture)
{
    switch (png.outcome) {
    case png_decoder::PngOutcome::not_taken: return false;
    // Still returns true: the file was taken and found bad, so no other decoder tries it. `pixels`
    // stays empty, which is how the caller recognises the failure.
    case png_decoder::PngOutcome::refused: picture.reason = png.failure; return true;
    case png_decoder::PngOutcome::decoded: break;
    }
    picture.pixels = std::move(png.pixels);
    picture.width = int(png.width);
    picture.height = int(png.height);
    picture.channels = png.channels;
    return true;
}

}  // namespace

bool decode_png_fast(const uint8_t* bytes, size_t length, int force_channels,
                     DecodedPicture& picture)
{
    return take_outcome(
        png_decoder::decode_truecolour_png(bytes, length, force_channels, most_pixels), picture);
}

bool decode_png_fast_in_place(std::vector<uint8_t>& file, int force_channels,
                              DecodedPicture& picture)
{
    return take_outcome(
        png_decoder::decode_truecolour_png_in_place(file, force_channels, most_pixels), picture);
}

}  // namespace soil_standin
