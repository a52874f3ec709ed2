#include "platform/soil/png_fast_path.h"

#include "platform/png_decoder/truecolour_png.h"

#include <utility>

namespace soil_standin {
namespace {

// stb_image's own limit, which the general path keeps: 2^30 bytes of
// pixels, so 2^28 pixels of RGBA.
constexpr uint64_t most_pixels = uint64_t{1} << 28;

}  // namespace

bool decode_png_fast(const uint8_t* bytes, size_t length, int force_channels,
                     DecodedPicture& picture)
{
    png_decoder::TruecolourPng png =
        png_decoder::decode_truecolour_png(bytes, length, force_channels, most_pixels);
    switch (png.outcome) {
    case png_decoder::PngOutcome::not_taken: return false;
    case png_decoder::PngOutcome::refused: picture.reason = png.failure; return true;
    case png_decoder::PngOutcome::decoded: break;
    }
    picture.pixels = std::move(png.pixels);
    picture.width = int(png.width);
    picture.height = int(png.height);
    picture.channels = png.channels;
    return true;
}

}  // namespace soil_standin
