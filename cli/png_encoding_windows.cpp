#include "cli/png_encoding.h"

#include <cerrno>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct PngOutput {
    std::FILE* file;
    int error = 0;
};

void write_chunk(void* context, void* data, int size)
{
    auto* out = static_cast<PngOutput*>(context);
    if (out->error == 0 && std::fwrite(data, 1, size_t(size), out->file) != size_t(size))
        out->error = errno != 0 ? errno : EIO;
}

}  // namespace

int write_png(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    // stb_image_write keeps its settings in globals; the tool writes one
    // picture at a time.
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = 0;
    PngOutput out{file};
    if (!stbi_write_png_to_func(&write_chunk, &out, int(width), int(height), 3, rgb, int(width * 3)))
        return out.error != 0 ? out.error : ENOMEM;
    return out.error;
}
