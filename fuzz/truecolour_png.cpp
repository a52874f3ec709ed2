// The Linux tool's and the page's PNG decoder (platform/png_decoder) alone.
// The first byte of the input chooses whether the CRCs are mended first (so
// that the search goes past them) and the layout asked for; the rest is the
// file.
#include "fuzz/picture_size_cap.h"
#include "fuzz/png_chunk_crcs.h"
#include "platform/png_decoder/truecolour_png.h"

#include <cstdlib>
#include <vector>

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
    return 0;
}
