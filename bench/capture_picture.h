// A picture standing for a full-screen capture of a web page: flat
// backgrounds, gradients, and text-like noise in stripes. RGB, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> capture_picture(int width, int height)
{
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        const bool text_stripe = (y / 24) % 3 == 1;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            if (text_stripe && x > width / 8 && x < width * 7 / 8) {
                seed = seed * 1664525u + 1013904223u;
                const uint8_t ink = (seed >> 24) < 90 ? 20 : 245;
                p[0] = p[1] = p[2] = ink;
            } else if (x < width / 8) {
                p[0] = uint8_t(40 + y * 100 / height);
                p[1] = uint8_t(60 + x * 80 / width);
                p[2] = 160;
            } else {
                p[0] = 250;
                p[1] = 250;
                p[2] = 245;
            }
        }
    }
    return rgb;
}
