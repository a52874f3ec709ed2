#include "web/page_extraction.h"

#include "engine/extract_rects.h"
#include "engine/log.h"
#include "platform/soil/picture_decoder.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

struct HeldPicture {
    PixelBuffer rgb;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The most pixels the page decodes: with the engine's memory capped at 1 GiB,
// decoding (the file, stb_image's own buffers, the RGB copy) and extraction
// still fit. 8192 x 8192 pixels.
constexpr uint64_t page_max_pixels = uint64_t{1} << 26;

HeldPicture held;
std::string last_log;

void append_to_log(const char* text, size_t length, void*) { last_log.append(text, length); }

// What the worker is told of a picture that was not decoded: a header that
// lies about its size is no picture; one that claims more pixels than the
// page decodes, like memory that cannot be had, is out of memory.
int refusal_result(soil_standin::DecodeFailure failure)
{
    switch (failure) {
    case soil_standin::DecodeFailure::more_than_the_cap:
    case soil_standin::DecodeFailure::out_of_memory: return page_out_of_memory;
    default: return page_not_a_picture;
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int page_decode_picture(const uint8_t* bytes, size_t length)
{
    held = HeldPicture();
    soil_standin::DecodedPicture picture =
        soil_standin::decode_picture(bytes, length, 3, page_max_pixels);
    if (picture.failure != soil_standin::DecodeFailure::none)
        return refusal_result(picture.failure);
    if (picture.width <= 0 || picture.height <= 0)
        return page_not_a_picture;
    held.rgb = std::move(picture.pixels);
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
