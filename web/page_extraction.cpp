#include "web/page_extraction.h"

#include "engine/extract_rects.h"
#include "engine/log.h"
#include "platform/soil/picture_decoder.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

struct FreeDeleter {
    void operator()(unsigned char* pixels) const { std::free(pixels); }
};

struct HeldPicture {
    std::unique_ptr<unsigned char, FreeDeleter> rgb;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The most pixels the page decodes: with the engine's memory capped at 1 GiB,
// decoding (the file, stb_image's own buffers, the RGB copy) and extraction
// still fit. 8192 x 8192 pixels.
constexpr uint64_t page_max_pixels = uint64_t{1} << 26;
// Any file may claim this many pixels whatever its length.
constexpr uint64_t pixels_any_file_may_claim = uint64_t{1} << 20;

HeldPicture held;
std::string last_log;

void append_to_log(const char* text, size_t length, void*) { last_log.append(text, length); }

bool ran_out_of_memory(const char* failure)
{
    // stb_image's reason, and the DDS reader's and the conversion's.
    return failure != nullptr &&
           (std::strcmp(failure, "outofmem") == 0 || std::strcmp(failure, "Out of memory") == 0);
}

// Refuses, before a pixel is decoded, a header that claims too many pixels
// for the page's memory, or more than the file's bytes can hold (a lie that
// would only cost memory and time). Gives the result to return, or none when
// the picture may be decoded.
std::optional<int> refused_claim(const uint8_t* bytes, size_t length)
{
    soil_standin::ClaimedSize size;
    if (!soil_standin::read_claimed_size(bytes, length, size))
        return std::nullopt;  // the decoder refuses what its probe does not know
    const uint64_t pixels = uint64_t{size.width} * size.height;
    if (pixels > pixels_any_file_may_claim && pixels / size.pixels_per_byte > length)
        return page_not_a_picture;
    if (pixels > page_max_pixels)
        return page_out_of_memory;
    return std::nullopt;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int page_decode_picture(const uint8_t* bytes, size_t length)
{
    held = HeldPicture();
    if (const std::optional<int> refused = refused_claim(bytes, length))
        return *refused;
    const soil_standin::DecodedPicture picture = soil_standin::decode_picture(bytes, length, 3);
    if (picture.pixels == nullptr)
        return ran_out_of_memory(picture.failure) ? page_out_of_memory : page_not_a_picture;
    held.rgb.reset(picture.pixels);
    if (picture.width <= 0 || picture.height <= 0) {
        held = HeldPicture();
        return page_not_a_picture;
    }
    held.width = static_cast<uint32_t>(picture.width);
    held.height = static_cast<uint32_t>(picture.height);
    return picture.channels;
}

EMSCRIPTEN_KEEPALIVE void page_release_picture() { held = HeldPicture(); }

EMSCRIPTEN_KEEPALIVE int page_extract(const char* password, const char* folder)
{
    last_log.clear();
    struct stat info;
    if (!held.rgb || !folder || stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
        held = HeldPicture();
        return -1;
    }
    set_log_sink(append_to_log, nullptr);
    const ExtractionReport report = extract_rects_report(held.rgb.get(), held.width, held.height,
                                                         password, folder_at(folder, true));
    set_log_sink(nullptr, nullptr);
    held = HeldPicture();
    return static_cast<int>(report.count());
}

EMSCRIPTEN_KEEPALIVE const char* page_log_text() { return last_log.data(); }

EMSCRIPTEN_KEEPALIVE size_t page_log_length() { return last_log.size(); }
}
