// Signs that a picture shows rects resampled rather than pixel for pixel, for
// a picture where the scan found nothing: smoothly resampled, as a page
// captured at a browser zoom or a display scaling other than 100 % is, the
// rect's bytes are gone, but the zoom can often be told from how the magic's
// three colours blend into each other. (Pictures enlarged pixel for pixel
// are read back by the engine: engine/enlarged_rects.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The picture the clues read: width x height pixels, 3 bytes each (red,
// green, blue), rows top first; the pixels are the caller's.
struct RgbView {
    const uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A magic shown smoothly resampled, with the zoom it was shown at.
struct ZoomClue {
    uint32_t percent = 0;  // a common zoom level when the estimate is that close
};

// The clue from the best-fitting magic-coloured place in the picture, or
// nullopt when nothing there fits a resampled magic closely.
std::optional<ZoomClue> find_resampled_magic(const RgbView& picture);
