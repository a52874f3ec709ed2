// Works out how the pixels of a picture were laid onto a finer grid of
// device pixels, one axis at a time: pixel i of the picture covers the device
// pixels whose centres lie in [left + i * scale, left + (i + 1) * scale),
// as nearest-neighbour drawing at a scale of 1 or more does. Positions are in
// device pixels, counted from a device pixel known to be the first of pixel 0.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The (offset, scale) pairs that fit what was seen, as a convex polygon:
// offset is where pixel 0 begins, relative to the first device pixel of
// pixel 0 (-0.5 .. 0.5); scale is device pixels per picture pixel.
class PixelGrid {
public:
    // Every scale from `least` to `most`, any offset.
    PixelGrid(double least, double most);

    // Keeps the pairs for which pixel `i` begins at device pixel `d`; false
    // (and the grid unchanged) when none is left.
    bool begins_at(uint32_t i, double d);
    // The device pixels where pixel `i` may begin lie in [earliest, latest).
    double earliest(uint32_t i) const;
    double latest(uint32_t i) const;
    double least_scale() const;
    double most_scale() const;
    // The device pixel nearest the middle of pixel `i` (from the polygon's
    // centre), counted from the first device pixel of pixel 0.
    int64_t middle_of(uint32_t i) const;
    // The scale at the polygon's centre.
    double scale() const;

private:
    struct Corner {
        double offset;
        double scale;
    };
    std::vector<Corner> corners_;
};

// Fits `grid` to device positions where one picture pixel gives way to the
// next (sorted, each > 0, counted as above), knowing that pixel `first` begins
// before all of them: each position is given the lowest pixel number that
// keeps the grid possible, going back where a later one cannot fit. Positions
// at or past the end of pixel `last` end the fit. False when no numbering fits
// within `budget` tries; on success `grid` is narrowed.
bool fit_pixel_grid(PixelGrid& grid, const std::vector<uint32_t>& changes, uint32_t first,
                    uint32_t last, uint32_t budget = 200000);
