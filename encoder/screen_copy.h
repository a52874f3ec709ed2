// Pictures made for screens: each picture the hiding engine writes gets,
// to the right of its rect, a copy of the rect drawn in 2 x 2 blocks with a
// marker and timing blocks of its own (engine/screen_copy_layout.h), which
// engine/screen_copies.h reads back from a capture at a display scaling.
#pragma once

#include "encoder/picture_writer.h"

#include <cstdint>
#include <vector>

// The picture `rgb` (width x height, its rect at the top left, as the hiding
// engine writes it) with the copy beside it; `width` and `height` become the
// new picture's. Empty when the picture holds no rect header.
std::vector<uint8_t> with_screen_copy(const uint8_t* rgb, uint32_t& width, uint32_t& height);

// Hands every picture on to `next` with its copy added.
struct ScreenCopyWriter {
    PictureWriter next;
    std::vector<uint8_t> canvas;
};
PictureWriter screen_copy_writer(ScreenCopyWriter& state);
