#include "cli/picture_input.h"

#include "cli/standard_streams.h"
#include "cli/status_text.h"
#include "cli/system_reason.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "shared/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

bool starts_as_jpeg(const std::vector<uint8_t>& bytes)
{
    // The size test comes first, so that an empty or two-byte input is never indexed past its end.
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
    const FileRead read = read_file_at_most(binary_standard_input(), max_picture_file_bytes, bytes);
    if (read == FileRead::too_large)
        errno = EFBIG;
    return read == FileRead::complete;
}

namespace {

// The whole file `open`, or standard input when `given` is "-"; false with
// the system's reason.
bool read_argument_bytes(const std::string& given, const std::string& open,
                         std::vector<uint8_t>& bytes, std::string& reason)
{
    if (!is_standard_input(given))
        return read_picture_bytes(open, bytes, reason);
    if (read_standard_input(bytes))
        return true;
    reason = system_reason(errno ? errno : EIO);
    return false;
}

}  // namespace

bool load_picture_argument(const std::string& path, Colours colours, RgbImage& image,
                           std::string& reason)
{
    std::vector<uint8_t> bytes;
    return read_argument_bytes(path, path, bytes, reason) &&
           decode_rgb_picture(std::move(bytes), colours, image, reason);
}

PictureInput read_picture(const PicturePath& path)
{
    PictureInput input;
    std::vector<uint8_t> bytes;
    const std::string shown =
        is_standard_input(path.given) ? tr("standard input") : shown_text(path.given);
    std::string reason;
    if (!read_argument_bytes(path.given, path.open, bytes, reason)) {
        // A wildcard that matched nothing comes as typed, as from a Unix
        // shell; Windows calls the name invalid rather than missing.
        if (path.given.find_first_of("*?") != std::string::npos)
            reason = tr("no file matches this name");
        input.error = shown + ": " + reason;
        return input;
    }
    input.jpeg = starts_as_jpeg(bytes);
    if (!decode_rgb_picture(std::move(bytes), Colours::required, input.image, reason))
        input.error = shown_text(path.given) + ": " + reason;
    return input;
}
