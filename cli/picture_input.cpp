#include "cli/picture_input.h"

#include "cli/status_text.h"
#include "cli/terminal_text.h"
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

bool starts_as_jpeg(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

bool is_standard_input(const std::string& path) { return path == "-"; }

std::string picture_name(const std::string& path)
{
    return is_standard_input(path) ? path : file_name_part(path);
}

bool read_standard_input(std::vector<uint8_t>& bytes)
{
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return read_whole_file(stdin, bytes);
}

bool load_picture_argument(const std::string& path, Colours colours, RgbImage& image,
                           std::string& reason)
{
    if (!is_standard_input(path))
        return load_rgb_picture(path, colours, image, reason);
    std::vector<uint8_t> bytes;
    if (!read_standard_input(bytes)) {
        reason = std::strerror(errno ? errno : EIO);
        return false;
    }
    return decode_rgb_picture(bytes, colours, image, reason);
}

PictureInput read_picture(const PicturePath& path)
{
    PictureInput input;
    std::vector<uint8_t> bytes;
    if (is_standard_input(path.given)) {
        if (!read_standard_input(bytes)) {
            input.error = std::string("standard input: ") + std::strerror(errno ? errno : EIO);
            return input;
        }
    } else if (std::string reason; !read_picture_bytes(path.open, bytes, reason)) {
        input.error = shown_text(path.given) + ": " + reason;
        return input;
    }
    input.jpeg = starts_as_jpeg(bytes);
    std::string reason;
    if (!decode_rgb_picture(bytes, Colours::required, input.image, reason))
        input.error = shown_text(path.given) + ": " + reason;
    return input;
}
