// A picture smaller than the scanner looks at, laid at the top left of a
// white canvas of the smallest size it scans, its rect unchanged, so that
// extraction finds it alone. The tool and the page pad their pictures so.
#pragma once

#include <cstdint>
#include <vector>

struct ScannedPicture {
    uint32_t width;
    uint32_t height;
    const uint8_t* rgb;  // the caller's picture, or the canvas
};

// `rgb` (width x height, 3 bytes a pixel) itself when the scanner looks at
// its size; otherwise a copy of it at the top left of a white canvas of at
// least scanned_min_width x scanned_min_height, held in `canvas` (valid
// until `canvas` is next changed).
ScannedPicture padded_to_scanned(uint32_t width, uint32_t height, const uint8_t* rgb,
                                 std::vector<uint8_t>& canvas);
