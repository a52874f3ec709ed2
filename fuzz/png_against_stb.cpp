// The fast PNG decoder against stb_image, which the Windows builds and every
// other kind of PNG keep: on every input both decode, the same size, channel
// count and pixels, for each layout the tool, the page and the program ask
// for, the fast decoder given the file to join its data in place as the tool
// gives it; a file it leaves to stb_image must come back as it was. CRCs
// are mended first, since stb_image does not read them.
#include "fuzz/picture_size_cap.h"
#include "fuzz/png_chunk_crcs.h"
#include "platform/png_decoder/truecolour_png.h"
#include "platform/soil/png_guard.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// The reference: stb_image as the decoders configure it, compiled here too.
#include "platform/soil/stb_image_config.h"

namespace {

void compare(const std::vector<uint8_t>& file, int force)
{
    std::vector<uint8_t> given_up = file;
    const png_decoder::TruecolourPng fast =
        png_decoder::decode_truecolour_png_in_place(given_up, force, fuzz_max_picture_pixels);
    if (fast.outcome == png_decoder::PngOutcome::not_taken && given_up != file)
        std::abort();
    if (fast.outcome != png_decoder::PngOutcome::decoded)
        return;
    int width = 0, height = 0, channels = 0;
    unsigned char* reference =
        stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, force);
    if (reference != nullptr) {
        const size_t bytes = size_t(width) * size_t(height) * size_t(fast.layout);
        if (uint32_t(width) != fast.width || uint32_t(height) != fast.height ||
            channels != fast.channels || std::memcmp(reference, fast.pixels.get(), bytes) != 0)
            std::abort();
    }
    stbi_image_free(reference);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    std::vector<uint8_t> file(data, data + size);
    fix_png_chunk_crcs(file);
    // stb_image reserves what a lying IDAT length claims: the decoders'
    // guard keeps such files from it, as in the products.
    if (soil_standin::png_data_fault(file.data(), file.size()) != nullptr)
        return 0;
    for (int force : {3, 0, 4})
        compare(file, force);
    return 0;
}
