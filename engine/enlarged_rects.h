// Finds the rects of a picture that shows them enlarged pixel for pixel
// (nearest neighbour, as a screenshot tool's zoom or a page's
// "image-rendering: pixelated" draws them) by any factor from 1 to 4, whole
// or not, each axis on a grid of its own. Each rect is read back one device
// pixel per rect pixel; the checksums of its check block, where it has one,
// say whether that gave the rect's bytes.
#pragma once

#include "engine/rect_scanner.h"

#include <cstdint>
#include <vector>

// Where an enlarged rect lies in the picture as given.
struct EnlargedPlace {
    uint32_t x = 0;  // device pixel of the rect's top left corner
    uint32_t y = 0;
    double scale_x = 1;  // device pixels per rect pixel, across and down
    double scale_y = 1;
};

constexpr double least_enlargement = 1.0;
constexpr double most_enlargement = 4.0;

// Appends to `list` every rect found enlarged in the RGB picture (width x
// height pixels, 3 bytes each, rows top first; only read), logged as the
// scanner logs a rect, and its place to `places` (one per rect appended);
// returns the list's size. A rect's column and row are its place in the
// picture as given (column = 3 * x).
uint32_t scan_enlarged_rects(const uint8_t* rgb, uint32_t width, uint32_t height,
                             FoundRectList& list, std::vector<EnlargedPlace>& places);

// What every product calls for a picture: the rects as scan_rects finds
// them, or when there are none, those read back from the copies of
// pictures made for screens (engine/screen_copies.h), or else the enlarged
// ones (`places` filled for both).
uint32_t scan_rects_at_any_scale(const uint8_t* rgb, uint32_t width, uint32_t height,
                                 FoundRectList& list, std::vector<EnlargedPlace>& places);
