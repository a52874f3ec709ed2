#include "cli/picture_files.h"

#include "cli/status_text.h"

#include <SOIL/SOIL.h>
#include <SOIL/stb_image_aug.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t scanned_min_width = 31;  // the scanner skips pictures 30 wide or less
constexpr uint32_t scanned_min_height = 3;  // and 2 rows high or less

struct SoilFree {
    void operator()(unsigned char* p) const { SOIL_free_image_data(p); }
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

bool load_rgb_picture(const std::string& path, Colours colours, RgbImage& image,
                      std::string& status)
{
    int width = 0, height = 0, channels = 3;
    std::unique_ptr<unsigned char, SoilFree> pixels(
        SOIL_load_image(path.c_str(), &width, &height, &channels, SOIL_LOAD_RGB));
    if (!pixels || width <= 0 || height <= 0) {
        status = status_text::not_a_picture;
        return false;
    }
    if (channels <= 2 && colours == Colours::required) {
        status = status_text::no_colours;
        return false;
    }
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.channels = channels;
    const size_t size = size_t{image.width} * image.height * 3;
    image.rgb.assign(pixels.get(), pixels.get() + size);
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
    canvas.rgb.assign(stride * canvas.height, 0xFF);
    size_t left = 0;
    for (const RgbImage& p : pictures) {
        const size_t row_bytes = size_t{p.width} * 3;
        for (uint32_t y = 0; y < p.height; ++y)
            std::copy_n(p.rgb.data() + y * row_bytes, row_bytes,
                        canvas.rgb.data() + y * stride + left);
        left += row_bytes;
    }
    return canvas;
}

PictureWriter soil_bmp_writer(PictureLog& log)
{
    return {&write_with_soil, &log};
}
