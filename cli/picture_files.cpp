#include "cli/picture_files.h"

#include "cli/status_text.h"
#include "platform/soil/SOIL.h"
#include "platform/soil/picture_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t scanned_min_width = 31;  // the scanner skips pictures 30 wide or less
constexpr uint32_t scanned_min_height = 3;  // and 2 rows high or less
// Any file may claim this many pixels whatever its length: small enough to
// decode in a moment, large enough for every honest small picture.
constexpr uint64_t pixels_any_file_may_claim = uint64_t{1} << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int write_with_soil(void* context, const char* path, uint32_t width, uint32_t height,
                    const uint8_t* rgb)
{
    auto& log = *static_cast<PictureLog*>(context);
    WrittenPicture picture;
    const std::string temporary = path;
    picture.path = temporary.substr(0, temporary.size() - std::strlen(picture_temporary_suffix));
    picture.width = width;
    picture.height = height;
    errno = 0;
    // stbi_write_bmp takes the pixels as non-const but only reads them.
    const int result = stbi_write_bmp(path, static_cast<int>(width), static_cast<int>(height), 3,
                                      const_cast<uint8_t*>(rgb));
    picture.written = result == 1;
    picture.error = picture.written ? 0 : (errno ? errno : EIO);
    log.pictures.push_back(picture);
    return picture.written ? 1 : 0;
}

}  // namespace

bool read_picture_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t got;
    errno = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (std::ferror(file.get())) {
        reason = std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

namespace {

std::string pixels_text(const soil_standin::ClaimedSize& size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
}

// Refuses, before any decoding, a header that claims more pixels than the
// tool decodes or than the file's bytes can hold: such a file would cost
// memory and time for pixels that are not there.
bool claimed_size_acceptable(const std::vector<uint8_t>& bytes, std::string& reason)
{
    soil_standin::ClaimedSize size;
    if (!soil_standin::read_claimed_size(bytes.data(), bytes.size(), size))
        return true;  // the decoder refuses what its probe does not know
    const uint64_t pixels = uint64_t{size.width} * size.height;
    if (pixels > max_decoded_pixels) {
        reason = "the picture claims " + pixels_text(size) + ", more than the " +
                 std::to_string(max_decoded_pixels) + " pixels the tool decodes";
        return false;
    }
    if (pixels > pixels_any_file_may_claim &&
        pixels / size.pixels_per_byte > bytes.size()) {
        reason = "the picture claims " + pixels_text(size) + ", more than its " +
                 std::to_string(bytes.size()) + " bytes can hold";
        return false;
    }
    return true;
}

}  // namespace

bool load_rgb_picture(const std::string& path, Colours colours, RgbImage& image,
                      std::string& reason)
{
    std::vector<uint8_t> bytes;
    return read_picture_bytes(path, bytes, reason) &&
           decode_rgb_picture(bytes, colours, image, reason);
}

bool decode_rgb_picture(const std::vector<uint8_t>& bytes, Colours colours, RgbImage& image,
                        std::string& reason)
{
    if (!claimed_size_acceptable(bytes, reason))
        return false;
    soil_standin::DecodedPicture picture =
        soil_standin::decode_picture(bytes.data(), bytes.size(), SOIL_LOAD_RGB);
    std::unique_ptr<uint8_t, MallocFree> pixels(picture.pixels);
    if (!pixels || picture.width <= 0 || picture.height <= 0) {
        reason = cp1252_to_utf8(status_text::not_a_picture);
        if (picture.failure)
            reason += std::string(" (") + picture.failure + ")";
        return false;
    }
    if (picture.channels <= 2 && colours == Colours::required) {
        reason = cp1252_to_utf8(status_text::no_colours);
        return false;
    }
    image.width = static_cast<uint32_t>(picture.width);
    image.height = static_cast<uint32_t>(picture.height);
    image.channels = picture.channels;
    image.rgb = std::move(pixels);
    return true;
}

RgbImage join_pictures(const std::vector<RgbImage>& pictures)
{
    RgbImage canvas;
    canvas.channels = 3;
    for (const RgbImage& p : pictures) {
        canvas.width += p.width;
        canvas.height = std::max(canvas.height, p.height);
    }
    canvas.width = std::max(canvas.width, scanned_min_width);
    canvas.height = std::max(canvas.height, scanned_min_height);
    const size_t stride = size_t{canvas.width} * 3;
    canvas.rgb.reset(static_cast<uint8_t*>(std::malloc(canvas.size())));
    if (!canvas.rgb)
        throw std::bad_alloc();
    std::fill_n(canvas.rgb.get(), canvas.size(), 0xFF);
    size_t left = 0;
    for (const RgbImage& p : pictures) {
        const size_t row_bytes = size_t{p.width} * 3;
        for (uint32_t y = 0; y < p.height; ++y)
            std::copy_n(p.rgb.get() + y * row_bytes, row_bytes,
                        canvas.rgb.get() + y * stride + left);
        left += row_bytes;
    }
    return canvas;
}

PictureWriter soil_bmp_writer(PictureLog& log)
{
    return {&write_with_soil, &log};
}
