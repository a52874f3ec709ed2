#include "cli/png_encoding.h"

#include "cli/zlib_png.h"

#include <cerrno>

// Debian's zlib for MinGW-w64, level 1, as libpng is asked for on Linux:
// three to four times as fast as stb_image_write's own deflate on a text
// file's pixels, and a third smaller.
int write_png(std::FILE* file, uint32_t width, uint32_t height, const uint8_t* rgb)
{
    if (write_png_with_zlib(file, width, height, rgb, 1))
        return 0;
    return errno != 0 ? errno : EIO;
}
