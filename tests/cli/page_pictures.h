// Pictures for the tool's tests, made the way users make them: pages that
// show the tool's pictures among white, then captured at a zoom (smoothly or
// pixel for pixel) or saved as JPEG. Pixels are RGB, rows top first.
#pragma once

#include "platform/soil/picture_decoder.h"
#include "tests/encoder/bmp_files.h"
#include "tests/support/file_bytes.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace page_pictures {

inline RgbPicture blank(uint32_t width, uint32_t height, uint8_t level = 0xFF)
{
    return {width, height, std::vector<uint8_t>(size_t{width} * height * 3, level)};
}

// Reads any picture the tool writes; empty when it cannot.
inline RgbPicture load(const std::string& path)
{
    const std::vector<uint8_t> bytes = read_file_or_empty(path);
    const auto decoded = soil_standin::decode_picture(bytes.data(), bytes.size(), 3,
                                                      soil_standin::image_library_max_pixels);
    RgbPicture p;
    if (!decoded.pixels)
        return p;
    p.width = static_cast<uint32_t>(decoded.width);
    p.height = static_cast<uint32_t>(decoded.height);
    p.rgb.assign(decoded.pixels.get(), decoded.pixels.get() + size_t{p.width} * p.height * 3);
    return p;
}

// Copies `what` onto `page` with its top left pixel at (x, y).
inline void paste(RgbPicture& page, const RgbPicture& what, uint32_t x, uint32_t y)
{
    for (uint32_t r = 0; r < what.height && y + r < page.height; ++r)
        std::copy_n(what.rgb.data() + size_t{r} * what.width * 3,
                    std::min(what.width, page.width - x) * 3,
                    page.rgb.data() + (size_t{y + r} * page.width + x) * 3);
}

inline bool write_png(const std::string& path, const RgbPicture& p)
{
    return stbi_write_png(path.c_str(), int(p.width), int(p.height), 3, p.rgb.data(),
                          int(p.width * 3)) != 0;
}

inline bool write_jpeg(const std::string& path, const RgbPicture& p, int quality)
{
    return stbi_write_jpg(path.c_str(), int(p.width), int(p.height), 3, p.rgb.data(), quality) != 0;
}

// Smooth resampling by `scale`, as a browser draws a page zoomed: bilinear
// between pixel centres, edges clamped.
inline RgbPicture zoomed(const RgbPicture& p, double scale)
{
    RgbPicture out =
        blank(uint32_t(std::lround(p.width * scale)), uint32_t(std::lround(p.height * scale)));
    auto at = [&](long x, long y, int ch) {
        x = std::clamp<long>(x, 0, long(p.width) - 1);
        y = std::clamp<long>(y, 0, long(p.height) - 1);
        return double(p.rgb[(size_t(y) * p.width + size_t(x)) * 3 + ch]);
    };
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            const double u = (x + 0.5) / scale - 0.5, v = (y + 0.5) / scale - 0.5;
            const long x0 = long(std::floor(u)), y0 = long(std::floor(v));
            const double fx = u - x0, fy = v - y0;
            for (int ch = 0; ch < 3; ++ch) {
                const double top = at(x0, y0, ch) * (1 - fx) + at(x0 + 1, y0, ch) * fx;
                const double bottom = at(x0, y0 + 1, ch) * (1 - fx) + at(x0 + 1, y0 + 1, ch) * fx;
                out.rgb[(size_t(y) * out.width + x) * 3 + ch] =
                    uint8_t(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    return out;
}

// Drawn pixel for pixel at `scale`, as "image-rendering: pixelated" draws
// at a display scaling: device pixel (x, y) shows the pixel under its
// centre, the picture's corner at (left, top) device pixels.
inline RgbPicture pixelated(const RgbPicture& p, double scale, double left, double top)
{
    RgbPicture out = blank(uint32_t(std::ceil(p.width * scale + left)),
                           uint32_t(std::ceil(p.height * scale + top)));
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            const double u = std::floor((x + 0.5 - left) / scale);
            const double v = std::floor((y + 0.5 - top) / scale);
            if (u < 0 || v < 0 || u >= p.width || v >= p.height)
                continue;
            std::copy_n(p.rgb.data() + (size_t(v) * p.width + size_t(u)) * 3, 3,
                        out.rgb.data() + (size_t(y) * out.width + x) * 3);
        }
    return out;
}

// A page drawn at a display scaling by a two-tap (bilinear) filter, its
// top left corner at (left, top) device pixels: as Chromium's software
// raster draws it when `coarse` (weights in sixteenths, results truncated),
// else with exact weights, rounded (its GPU raster, Firefox).
inline RgbPicture smoothed(const RgbPicture& p, double scale, double left, double top, bool coarse)
{
    RgbPicture out = blank(uint32_t(std::ceil(p.width * scale + left)) + 1,
                           uint32_t(std::ceil(p.height * scale + top)) + 1);
    auto at = [&](long x, long y, int ch) {
        x = std::clamp<long>(x, 0, long(p.width) - 1);
        y = std::clamp<long>(y, 0, long(p.height) - 1);
        return double(p.rgb[(size_t(y) * p.width + size_t(x)) * 3 + ch]);
    };
    auto weight = [&](double f) { return coarse ? std::floor(f * 16) / 16 : f; };
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            const double u = (x + 0.5 - left) / scale - 0.5, v = (y + 0.5 - top) / scale - 0.5;
            if (u < -0.5 || v < -0.5 || u > p.width - 0.5 || v > p.height - 0.5)
                continue;
            const long x0 = long(std::floor(u)), y0 = long(std::floor(v));
            const double fx = weight(u - x0), fy = weight(v - y0);
            for (int ch = 0; ch < 3; ++ch) {
                const double top_row = at(x0, y0, ch) * (1 - fx) + at(x0 + 1, y0, ch) * fx;
                const double bottom = at(x0, y0 + 1, ch) * (1 - fx) + at(x0 + 1, y0 + 1, ch) * fx;
                const double value = top_row * (1 - fy) + bottom * fy;
                out.rgb[(size_t(y) * out.width + x) * 3 + ch] =
                    uint8_t(coarse ? std::floor(value + 1e-9) : std::lround(value));
            }
        }
    return out;
}

// Every pixel repeated factor x factor times.
inline RgbPicture enlarged(const RgbPicture& p, uint32_t factor)
{
    RgbPicture out = blank(p.width * factor, p.height * factor);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
            std::copy_n(p.rgb.data() + (size_t(y / factor) * p.width + x / factor) * 3, 3,
                        out.rgb.data() + (size_t(y) * out.width + x) * 3);
    return out;
}

}  // namespace page_pictures
