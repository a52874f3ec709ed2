// stbi_write_bmp as the original library has it: always a 24-bit BMP. Four
// channels are composited over magenta (255, 0, 255) as its writer does,
// rather than written as the 32-bit BMP of newer stb_image_write versions.
#include "platform/soil/SOIL.h"

#include "shared/file_handle.h"
#include "shared/heap_buffer.h"

#include <cstdint>
#include <cstdlib>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdio>
#include <memory>

namespace {

void write_to_file(void* context, void* data, int size)
{
    std::fwrite(data, 1, size_t(size), static_cast<std::FILE*>(context));
}

// c + (channel - c) * alpha / 255 with C's truncating division, per channel.
uint8_t over_background(int channel, int background, int alpha)
{
    return uint8_t(background + ((channel - background) * alpha) / 255);
}

uint8_t* composite_over_magenta(const uint8_t* rgba, size_t pixel_count)
{
    auto* rgb = static_cast<uint8_t*>(std::malloc(pixel_count * 3));
    if (rgb == nullptr)
        return nullptr;
    static const int background[3] = {255, 0, 255};
    for (size_t i = 0; i < pixel_count; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = over_background(rgba[4 * i + c], background[c], rgba[4 * i + 3]);
    return rgb;
}

}  // namespace

int stbi_write_bmp(char const* filename, int x, int y, int comp, void* data)
{
    if (filename == nullptr || data == nullptr || x < 1 || y < 1 || comp < 1 || comp > 4)
        return 0;
    PixelBuffer composited;
    const void* pixels = data;
    if (comp == 4) {
        composited.reset(
            composite_over_magenta(static_cast<const uint8_t*>(data), size_t(x) * size_t(y)));
        if (!composited)
            return 0;
        pixels = composited.get();
        comp = 3;
    }
    FileHandle file(std::fopen(filename, "wb"));
    if (!file)
        return 0;
    const int written = stbi_write_bmp_to_func(write_to_file, file.get(), x, y, comp, pixels);
    return written != 0 && std::fflush(file.get()) == 0 ? 1 : 0;
}
