#include "encoder/scanned_canvas.h"

#include "engine/rect_scanner.h"

#include <algorithm>
#include <cstddef>

ScannedPicture padded_to_scanned(uint32_t width, uint32_t height, const uint8_t* rgb,
                                 std::vector<uint8_t>& canvas)
{
    if (width >= scanned_min_width && height >= scanned_min_height)
        return {width, height, rgb};
    const uint32_t w = std::max(width, scanned_min_width);
    const uint32_t h = std::max(height, scanned_min_height);
    canvas.assign(size_t{w} * h * 3, 0xFF);
    for (uint32_t y = 0; y < height; ++y)
        std::copy_n(rgb + size_t{y} * width * 3, size_t{width} * 3,
                    canvas.data() + size_t{y} * w * 3);
    return {w, h, canvas.data()};
}
