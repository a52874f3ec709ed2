/*
 * Streams RGB rows through libpng into an open stdio file and turns each failure into an errno
 * value. write_png owns the libpng structures and encode runs the calls; an error inside libpng or
 * write_chunk jumps back into encode, which returns normally so that write_png can free them. The
 * file stays open, and its last bytes may still be buffered, so the caller's close can fail too.
 */
#include "cli/png_encoding.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>

namespace {

struct PngOutput {
    std::FILE* file;
    // Stays 0 when libpng itself fails, which encode then reports as EIO.
    int error = 0;
};

void write_chunk(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, out->file) != length) {
        // Saved before png_error, which does not return.
        out->error = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

// Given a null flush function, libpng would use its own, which takes the io pointer for a FILE,
// not a PngOutput.
void flush_nothing(png_structp) {}

// libpng's own handlers print to standard error; the tool says why itself.
void fail_quietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void warn_quietly(png_structp, png_const_charp) {}

// Everything between setjmp and the end lives in libpng's structures or in
// `out`, which the jump leaves intact: no C++ object with a destructor here.
int encode(png_structp png, png_infop info, PngOutput& out, uint32_t width, uint32_t height,
           const uint8_t* rgb)
{
    // Must precede the calls below: their errors land here.
    if (setjmp(png_jmpbuf(png)))
        return out.error != 0 ? out.error : EIO;
    png_set_write_fn(png, &out, &write_chunk, &flush_nothing);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, 1 << 20);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Widened first: in 32 bits a width of 1431655766 would give a stride of 2.
    const size_t stride = size_t{width} * 3;
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, rgb + y * stride);
    png_write_end(png, nullptr);
    return 0;
}

}  // namespace

int write_png(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &fail_quietly, &warn_quietly);
    if (!png)
        return ENOMEM;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    PngOutput out{file};
    const int result = encode(png, info, out, width, height, rgb);
    png_destroy_write_struct(&png, &info);
    return result;
}
