// The Linux tool's and the page's PNG decoder (platform/png_decoder) alone,
// on the file as it is and on a copy given up to it (data joined in place):
// both must come to the same, and the copy must come back as it was when the
// picture is left to the general decoder. The first byte of the input
// chooses whether the CRCs are mended first (so that the search goes past
// them) and the layout asked for; the rest is the file.
#include "fuzz/picture_size_cap.h"
#include "fuzz/png_chunk_crcs.h"
#include "platform/png_decoder/truecolour_png.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void same_when_given_up(const std::vector<uint8_t>& file, int force,
                        const png_decoder::TruecolourPng& kept)
{
    std::vector<uint8_t> given_up = file;
    const png_decoder::TruecolourPng png =
        png_decoder::decode_truecolour_png_in_place(given_up, force, fuzz_max_picture_pixels);
    if (png.outcome != kept.outcome || (png.failure == nullptr) != (kept.failure == nullptr) ||
        (png.failure != nullptr && std::strcmp(png.failure, kept.failure) != 0))
        std::abort();
    if (png.outcome == png_decoder::PngOutcome::not_taken ? given_up != file : !given_up.empty())
        std::abort();
    if (png.outcome == png_decoder::PngOutcome::decoded &&
        (png.width != kept.width || png.height != kept.height || png.layout != kept.layout ||
         std::memcmp(png.pixels.get(), kept.pixels.get(),
                     size_t(png.width) * png.height * size_t(png.layout)) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> file(data + 1, data + size);
    if (mode & 1)
        fix_png_chunk_crcs(file);
    static const int requests[] = {0, 3, 4, 1};
    const int force = requests[(mode >> 1) & 3];
    png_decoder::TruecolourPng png = png_decoder::decode_truecolour_png(
        file.data(), file.size(), force, fuzz_max_picture_pixels);
    const bool decoded = png.outcome == png_decoder::PngOutcome::decoded;
    // Pixels exactly when decoded; a reason exactly when refused.
    if (decoded != bool(png.pixels) ||
        (png.outcome == png_decoder::PngOutcome::refused) != (png.failure != nullptr))
        std::abort();
    if (decoded) {
        if (png.width == 0 || png.height == 0 || (png.layout != 3 && png.layout != 4) ||
            (force != 0 && png.layout != force))
            std::abort();
        // Touch the last byte: the buffer must be as large as it says.
        const size_t bytes = size_t(png.width) * png.height * size_t(png.layout);
        volatile unsigned char last = png.pixels.get()[bytes - 1];
        (void)last;
    }
    same_when_given_up(file, force, png);
    return 0;
}
