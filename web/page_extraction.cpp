#include "web/page_extraction.h"

#include "engine/extract_rects.h"
#include "engine/log.h"
#include "platform/soil/picture_decoder.h"

#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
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

HeldPicture held;
std::string last_log;

void append_to_log(const char* text, size_t length, void*)
{
    last_log.append(text, length);
}

bool ran_out_of_memory(const char* failure)
{
    // stb_image's reason, and the DDS reader's and the conversion's.
    return failure != nullptr &&
           (std::strcmp(failure, "outofmem") == 0 || std::strcmp(failure, "Out of memory") == 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int page_decode_picture(const uint8_t* bytes, size_t length)
{
    held = HeldPicture();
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

EMSCRIPTEN_KEEPALIVE void page_release_picture()
{
    held = HeldPicture();
}

EMSCRIPTEN_KEEPALIVE int page_extract(const char* password, const char* folder)
{
    last_log.clear();
    if (!held.rgb || chdir(folder) != 0) {
        held = HeldPicture();
        return -1;
    }
    set_log_sink(append_to_log, nullptr);
    const int count = extract_rects(held.rgb.get(), held.width, held.height, password);
    set_log_sink(nullptr, nullptr);
    held = HeldPicture();
    (void)chdir("/");
    return count;
}

EMSCRIPTEN_KEEPALIVE const char* page_log_text()
{
    return last_log.data();
}

EMSCRIPTEN_KEEPALIVE size_t page_log_length()
{
    return last_log.size();
}
}
