// Rects read back from pictures enlarged pixel for pixel by any factor from
// 1 to 4, as a screenshot tool's zoom or a page drawn with
// "image-rendering: pixelated" at a display scaling makes them: each axis
// on a grid of its own that starts at a fraction of a device pixel.
#include "engine/enlarged_rects.h"
#include "tests/engine/log_capture.h"
#include "tests/engine/rect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A page of `page` drawn enlarged: device pixel (x, y) shows the page pixel
// under its centre, the page's top left corner at (left, top) in device
// pixels, sx and sy device pixels per page pixel.
std::vector<uint8_t> drawn_nearest(const TestPicture& page, double left, double top, double sx,
                                   double sy, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out(size_t{width} * height * 3, 0xEE);
    for (uint32_t y = 0; y < height; ++y) {
        const double v = std::floor((y + 0.5 - top) / sy);
        if (v < 0 || v >= page.height())
            continue;
        for (uint32_t x = 0; x < width; ++x) {
            const double u = std::floor((x + 0.5 - left) / sx);
            if (u < 0 || u >= page.width())
                continue;
            const uint8_t* from = page.data() + (size_t(v) * page.width() + size_t(u)) * 3;
            std::copy_n(from, 3, out.data() + (size_t{y} * width + x) * 3);
        }
    }
    return out;
}

RectSpec noisy_rect(uint32_t width, uint32_t height, uint32_t seed)
{
    RectSpec spec;
    spec.name = "notes.txt";
    spec.width = width;
    spec.height = height;
    std::mt19937 random(seed);
    spec.payload.resize(width * height * 3 - 80 - 20);
    for (uint8_t& b : spec.payload)
        b = static_cast<uint8_t>(random());
    return spec;
}

struct Drawn {
    FoundRectList list;
    std::vector<EnlargedPlace> places;
};

Drawn scan_drawn(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height)
{
    Drawn d;
    LogCapture log;
    scan_rects_at_any_scale(rgb.data(), width, height, d.list, d.places);
    return d;
}

TEST(EnlargedRects, EveryScaleFromOneToFourGivesTheRectBack)
{
    struct Case {
        double sx, sy, left, top;
    } const cases[] = {
        {1.25, 1.25, 3.4, 2.2},  {1.5, 1.5, 0.5, 0.0},     {1.75, 1.75, 7.9, 1.3},
        {2.0, 2.0, 1.0, 2.0},    {3.0, 3.0, 2.0, 1.0},     {4.0, 4.0, 0.0, 3.0},
        {1.1, 1.1, 0.3, 0.7},    {2.5, 2.5, 1.25, 0.75},   {3.3, 3.3, 5.5, 2.1},
        {1.245, 1.25, 2.0, 1.0}, {1.765, 1.7, 0.49, 0.51}, {1.0, 1.0, 0.0, 0.0},
    };
    const RectSpec spec = noisy_rect(40, 30, 7);
    TestPicture page(60, 44, 0xFF);
    page.place(spec, 9, 5);
    for (const Case& c : cases) {
        const uint32_t w = uint32_t(std::ceil(page.width() * c.sx + c.left)) + 3;
        const uint32_t h = uint32_t(std::ceil(page.height() * c.sy + c.top)) + 3;
        const Drawn d = scan_drawn(drawn_nearest(page, c.left, c.top, c.sx, c.sy, w, h), w, h);
        ASSERT_EQ(d.list.size(), 1u) << c.sx << " x " << c.sy;
        EXPECT_EQ(d.list[0].bytes, rect_stream(spec)) << c.sx << " x " << c.sy;
        // The rect's place in the picture as given: the first device pixel
        // of page pixel (9, 5).
        EXPECT_EQ(d.list[0].column / 3, uint32_t(std::ceil(c.left + 9 * c.sx - 0.5))) << c.sx;
        EXPECT_EQ(d.list[0].row, uint32_t(std::ceil(c.top + 5 * c.sy - 0.5))) << c.sy;
        if (c.sx != 1.0) {
            ASSERT_EQ(d.places.size(), 1u);
            EXPECT_NEAR(d.places[0].scale_x, c.sx, 0.02);
            EXPECT_NEAR(d.places[0].scale_y, c.sy, 0.02);
        }
    }
}

TEST(EnlargedRects, TwoRectsOnOnePageAndTheSmallestRectAreBothFound)
{
    RectSpec small = noisy_rect(27, 2, 3);
    small.name = "a.bin";
    const RectSpec large = noisy_rect(90, 12, 4);
    TestPicture page(130, 40, 0xFF);
    page.place(small, 2, 3);
    page.place(large, 31, 20);
    const double s = 1.5;
    const uint32_t w = 200, h = 64;
    const Drawn d = scan_drawn(drawn_nearest(page, 0.5, 0.5, s, s, w, h), w, h);
    ASSERT_EQ(d.list.size(), 2u);
    EXPECT_EQ(d.list[0].bytes, rect_stream(small));
    EXPECT_EQ(d.list[1].bytes, rect_stream(large));
}

TEST(EnlargedRects, ARectWithLongRunsOfOneColourStillGivesItsBytes)
{
    // A name's zero bytes and white filler rows: boundaries that no colour
    // change shows, to be counted from the grid.
    RectSpec spec;
    spec.name = "z";
    spec.width = 50;
    spec.height = 20;
    spec.payload.assign(1200, 0x00);
    for (size_t i = 0; i < spec.payload.size(); i += 37)
        spec.payload[i] = uint8_t(i);
    TestPicture page(70, 30, 0xFF);
    page.place(spec, 4, 4);
    for (const double s : {1.25, 1.5, 2.0, 2.75}) {
        const uint32_t w = uint32_t(70 * s) + 4, h = uint32_t(30 * s) + 4;
        const Drawn d = scan_drawn(drawn_nearest(page, 1.3, 0.2, s, s, w, h), w, h);
        ASSERT_EQ(d.list.size(), 1u) << s;
        EXPECT_EQ(d.list[0].bytes, rect_stream(spec)) << s;
    }
}

TEST(EnlargedRects, SmoothedOrShrunkPicturesGiveNoRect)
{
    const RectSpec spec = noisy_rect(40, 30, 9);
    TestPicture page(60, 44, 0xFF);
    page.place(spec, 9, 5);
    // Every other device pixel blended with its right neighbour: no longer
    // nearest neighbour anywhere past the magic.
    std::vector<uint8_t> rgb = drawn_nearest(page, 0, 0, 2.0, 2.0, 124, 92);
    for (size_t i = 3; i + 3 < rgb.size(); i += 6)
        rgb[i] = uint8_t((rgb[i] + rgb[i + 3]) / 2);
    EXPECT_EQ(scan_drawn(rgb, 124, 92).list.size(), 0u);
    const std::vector<uint8_t> shrunk = drawn_nearest(page, 0, 0, 0.8, 0.8, 50, 36);
    EXPECT_EQ(scan_drawn(shrunk, 50, 36).list.size(), 0u);
}

}  // namespace
