// The copies of pictures made for screens read back from captures drawn at
// a display scaling by two-tap filters (coarse weights truncated, as
// Chromium's software raster; exact weights rounded, as its GPU raster and
// Firefox), placed at fractions of a device pixel; and a copy whose
// checksums do not hold is never taken.
#include "encoder/hide_driver.h"
#include "encoder/screen_copy.h"
#include "engine/screen_copies.h"
#include "tests/engine/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

std::unique_ptr<FoundRect> rect_of(size_t size, HideCheck check)
{
    std::vector<uint8_t> file(size);
    std::mt19937 random{static_cast<uint32_t>(size)};
    for (uint8_t& b : file)
        b = uint8_t(random());
    LogCapture log;  // the hiding log, not wanted here
    return build_cover_rect("data.bin", file.data(), uint32_t(file.size()), 1024, nullptr, check);
}

Picture for_screens(const FoundRect& rect)
{
    Picture p{rect.header.rect_width, rect.header.rect_height, {}};
    p.rgb = with_screen_copy(rect.bytes.data(), p.width, p.height);
    return p;
}

// `what` on white at (x, y), drawn at `scale` with its corner moved by
// (left, top) device pixels.
Picture drawn(const Picture& what, uint32_t x, uint32_t y, double scale, double left, double top,
              bool coarse)
{
    const uint32_t w = uint32_t((what.width + x + 4) * scale + left);
    const uint32_t h = uint32_t((what.height + y + 4) * scale + top);
    Picture out{w, h, std::vector<uint8_t>(size_t{w} * h * 3, 0xFF)};
    auto at = [&](long u, long v, int ch) -> double {
        u -= x;
        v -= y;
        if (u < 0 || v < 0 || u >= long(what.width) || v >= long(what.height))
            return 255;
        return what.rgb[(size_t(v) * what.width + size_t(u)) * 3 + ch];
    };
    auto weight = [&](double f) { return coarse ? std::floor(f * 16) / 16 : f; };
    for (uint32_t dy = 0; dy < h; ++dy)
        for (uint32_t dx = 0; dx < w; ++dx) {
            const double u = (dx + 0.5 - left) / scale - 0.5, v = (dy + 0.5 - top) / scale - 0.5;
            const long u0 = long(std::floor(u)), v0 = long(std::floor(v));
            const double fx = weight(u - u0), fy = weight(v - v0);
            for (int ch = 0; ch < 3; ++ch) {
                const double a = at(u0, v0, ch) * (1 - fx) + at(u0 + 1, v0, ch) * fx;
                const double b = at(u0, v0 + 1, ch) * (1 - fx) + at(u0 + 1, v0 + 1, ch) * fx;
                const double value = a * (1 - fy) + b * fy;
                out.rgb[(size_t{dy} * w + dx) * 3 + ch] =
                    uint8_t(coarse ? std::floor(value + 1e-9) : std::lround(value));
            }
        }
    return out;
}

uint32_t copies_in(const Picture& p, FoundRectList& list)
{
    LogCapture log;
    std::vector<EnlargedPlace> places;
    return scan_screen_copies(p.rgb.data(), p.width, p.height, list, places);
}

TEST(ScreenCopies, EveryScalingFromOneToTwoAndAHalfGivesTheRectBack)
{
    struct Case {
        size_t size;
        double scale, left, top;
        bool coarse;
    } const cases[] = {
        {20000, 1.25, 0.4, 0.7, true},   {20000, 1.5, 0.5, 0.0, true},
        {20000, 1.75, 0.2, 0.9, true},   {20000, 2.0, 0.0, 0.5, true},
        {20000, 2.5, 0.3, 0.3, true},    {20000, 1.25, 0.6, 0.1, false},
        {20000, 1.5, 0.25, 0.75, false}, {20000, 1.1, 0.0, 0.0, false},
        {10, 1.5, 0.4, 0.7, true},       {10, 1.25, 0.1, 0.2, false},
    };
    for (const Case& c : cases) {
        const auto rect = rect_of(c.size, HideCheck::stored);
        const Picture page = drawn(for_screens(*rect), 13, 9, c.scale, c.left, c.top, c.coarse);
        FoundRectList list;
        ASSERT_EQ(copies_in(page, list), 1u) << c.size << " at " << c.scale;
        EXPECT_EQ(list[0].bytes, rect->bytes) << c.size << " at " << c.scale;
    }
}

TEST(ScreenCopies, ACopyWithoutChecksumsOrWithAChangedPixelIsNotTaken)
{
    const auto unchecked = rect_of(3000, HideCheck::none);
    FoundRectList list;
    EXPECT_EQ(copies_in(drawn(for_screens(*unchecked), 5, 5, 1.5, 0.4, 0.7, true), list), 0u);
    const auto rect = rect_of(3000, HideCheck::stored);
    Picture picture = for_screens(*rect);
    // Block (20, 3) of the copy, a pixel of the payload, in both its rows.
    const uint32_t x = rect->header.rect_width + 2 + 2 * 20;
    for (uint32_t y = 6; y < 8; ++y)
        for (uint32_t dx = 0; dx < 2; ++dx)
            picture.rgb[(size_t{y} * picture.width + x + dx) * 3] ^= 0x08;
    EXPECT_EQ(copies_in(drawn(picture, 5, 5, 1.5, 0.4, 0.7, true), list), 0u);
}

}  // namespace
