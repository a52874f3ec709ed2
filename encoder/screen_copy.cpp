/*
 * Widens a picture whose rect starts at its top left and draws a second rendering of that rect,
 * block by block, in the added space on the right. The writer from screen_copy_writer sits in
 * front of another: write_with_copy builds the wider canvas in the shared state, then passes it on
 * with the new size. That writer holds the state's address, so the state must outlive it.
 */
#include "encoder/screen_copy.h"

#include "engine/rect_header.h"
#include "engine/screen_copy_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

struct Canvas {
    std::vector<uint8_t>& rgb;
    uint32_t width;

    // Paints block (bx, by) of the copy whose top left pixel is (x0, 0).
    void block(uint32_t x0, uint32_t bx, uint32_t by, const uint8_t* colour)
    {
        for (uint32_t dy = 0; dy < screen_block; ++dy)
            for (uint32_t dx = 0; dx < screen_block; ++dx) {
                const size_t x = x0 + bx * screen_block + dx, y = by * screen_block + dy;
                std::memcpy(rgb.data() + (y * width + x) * 3, colour, 3);
            }
    }
};

void paint_copy(Canvas& c, uint32_t x0, const uint8_t* rgb, uint32_t in_width, uint32_t w,
                uint32_t h)
{
    for (uint32_t i = 0; i < screen_marker_blocks; ++i)
        c.block(x0, i, 0, screen_marker[i].data());
    // Runs to w inclusive: column 0 belongs to the marker and the left edge, so a rect w pixels
    // wide takes w + 1 blocks.
    for (uint32_t bx = screen_marker_blocks; bx <= w; ++bx) {
        const uint8_t level[3] = {timing_level(bx), timing_level(bx), timing_level(bx)};
        c.block(x0, bx, 0, level);
    }
    for (uint32_t by = 1; by <= h; ++by) {
        // Counts from the block below the corner, so by = 1 takes timing_level(0).
        const uint8_t level[3] = {timing_level(by - 1), timing_level(by - 1), timing_level(by - 1)};
        c.block(x0, 0, by, level);
    }
    // Row 0 and column 0 are taken, so pixel (0, 0) lands in block (1, 1). Source rows are
    // in_width apart, the whole picture's width, not w.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            c.block(x0, 1 + x, 1 + y, rgb + (size_t{y} * in_width + x) * 3);
}

int write_with_copy(void* context, const PictureSink& sink, uint32_t width, uint32_t height,
                    const uint8_t* rgb)
{
    auto& state = *static_cast<ScreenCopyWriter*>(context);
    // Updates the local width and height by reference, so the next writer gets the canvas's size
    // and not the input's.
    state.canvas = with_screen_copy(rgb, width, height);
    if (state.canvas.empty())
        return EINVAL;
    return state.next.write(state.next.context, sink, width, height, state.canvas.data());
}

}  // namespace

std::vector<uint8_t> with_screen_copy(const uint8_t* rgb, uint32_t& width, uint32_t& height)
{
    // The width is tested before the magic is compared, so the comparison stays inside the first
    // row.
    if (width < min_rect_width || height < 2 ||
        std::memcmp(rgb, rect_magic.data(), rect_magic_size) != 0)
        return {};
    const RectHeader h = decode_rect_header(rgb);
    if (h.rect_width > width || h.rect_height > height)
        return {};
    const uint32_t x0 = width + screen_copy_gap;
    const uint64_t out_width = uint64_t{x0} + uint64_t{h.rect_width + 1} * screen_block;
    const uint64_t out_height =
        std::max<uint64_t>(height, uint64_t{h.rect_height + 1} * screen_block);
    if (out_width * out_height * 3 > 0xFFFFFFFFu)
        return {};
    // Filling with 0xFF leaves the gap, and the space below the shorter side, white.
    std::vector<uint8_t> out(static_cast<size_t>(out_width * out_height * 3), 0xFF);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(out.data() + y * out_width * 3, rgb + size_t{y} * width * 3, size_t{width} * 3);
    Canvas canvas{out, static_cast<uint32_t>(out_width)};
    paint_copy(canvas, x0, rgb, width, h.rect_width, h.rect_height);
    // Changed only once nothing can be refused any more: every empty result leaves the caller's
    // size as it was.
    width = static_cast<uint32_t>(out_width);
    height = static_cast<uint32_t>(out_height);
    return out;
}

PictureWriter screen_copy_writer(ScreenCopyWriter& state)
{
    return {&write_with_copy, &state, state.next.extension, state.next.folder};
}
