// Signs that a picture shows rects resampled rather than pixel for pixel, for
// a picture where the scan found nothing. Two cases:
// - enlarged by a whole factor, each pixel repeated factor x factor times (a
//   screenshot tool's 200 %, CSS "image-rendering: pixelated"): the picture
//   can be shrunk back exactly and scanned again;
// - smoothly resampled, as a page captured at a browser zoom or a display
//   scaling other than 100 % is: the rect's bytes are gone, but the zoom can
//   often be told from how the magic's three colours blend into each other.
#pragma once

#include "cli/picture_files.h"

#include <cstdint>
#include <optional>
#include <vector>

// Where a rect magic was found enlarged: the factor, and the pixel offset of
// the grid of enlarged pixels (0 .. factor - 1 across and down).
struct Enlargement {
    uint32_t factor = 0;
    uint32_t x_offset = 0;
    uint32_t y_offset = 0;
    bool operator==(const Enlargement& o) const
    {
        return factor == o.factor && x_offset == o.x_offset && y_offset == o.y_offset;
    }
};

// Every distinct grid on which a magic appears enlarged by 2 to 8 (at most 8
// grids), in the order their first magic appears.
std::vector<Enlargement> find_enlargements(const RgbImage& picture);

// One pixel of every factor x factor block of the grid: the enlargement undone.
RgbImage shrink(const RgbImage& picture, const Enlargement& grid);

// A magic shown smoothly resampled, with the zoom it was shown at.
struct ZoomClue {
    uint32_t percent = 0;  // a common zoom level when the estimate is that close
};

// The clue from the best-fitting magic-coloured place in the picture, or
// nullopt when nothing there fits a resampled magic closely.
std::optional<ZoomClue> find_resampled_magic(const RgbImage& picture);
