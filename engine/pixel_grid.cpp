#include "engine/pixel_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// Slack for rounding: a device pixel whose centre lies exactly on a boundary
// may go either way, depending on the drawing's own rounding.
constexpr double slack = 1e-7;

}  // namespace

PixelGrid::PixelGrid(double least, double most)
    : corners_{{-0.5, least}, {0.5, least}, {0.5, most}, {-0.5, most}}
{
}

namespace {

// The corners of `corners` cut by offset + i * scale <= limit (sign 1) or
// >= limit (sign -1): one side of a half-plane, Sutherland-Hodgman.
template <typename Corner>
std::vector<Corner> cut(const std::vector<Corner>& corners, double i, double limit, double sign)
{
    std::vector<Corner> kept;
    const size_t n = corners.size();
    auto excess = [&](const Corner& c) { return sign * (c.offset + i * c.scale - limit); };
    for (size_t k = 0; k < n; ++k) {
        const Corner& a = corners[k];
        const Corner& b = corners[(k + 1) % n];
        const double ea = excess(a), eb = excess(b);
        if (ea <= 0)
            kept.push_back(a);
        if ((ea < 0 && eb > 0) || (ea > 0 && eb < 0)) {
            const double f = ea / (ea - eb);
            kept.push_back(
                {a.offset + f * (b.offset - a.offset), a.scale + f * (b.scale - a.scale)});
        }
    }
    return kept;
}

}  // namespace

bool PixelGrid::begins_at(uint32_t i, double d)
{
    // Pixel i begins at device pixel d when the boundary offset + i * scale
    // lies in (d - 0.5, d + 0.5]: d's centre is past it, d - 1's is not.
    std::vector<Corner> narrowed = cut(corners_, i, d + 0.5 + slack, 1.0);
    narrowed = cut(narrowed, i, d - 0.5 - slack, -1.0);
    if (narrowed.size() < 3)
        return false;
    corners_ = std::move(narrowed);
    return true;
}

double PixelGrid::earliest(uint32_t i) const
{
    double v = 1e300;
    for (const Corner& c : corners_)
        v = std::min(v, c.offset + i * c.scale);
    return v - 0.5;
}

double PixelGrid::latest(uint32_t i) const
{
    double v = -1e300;
    for (const Corner& c : corners_)
        v = std::max(v, c.offset + i * c.scale);
    return v + 0.5;
}

double PixelGrid::least_scale() const
{
    double v = 1e300;
    for (const Corner& c : corners_)
        v = std::min(v, c.scale);
    return v;
}

double PixelGrid::most_scale() const
{
    double v = 0;
    for (const Corner& c : corners_)
        v = std::max(v, c.scale);
    return v;
}

double PixelGrid::scale() const
{
    double s = 0;
    for (const Corner& c : corners_)
        s += c.scale;
    return s / corners_.size();
}

int64_t PixelGrid::middle_of(uint32_t i) const
{
    double offset = 0, scale = 0;
    for (const Corner& c : corners_) {
        offset += c.offset;
        scale += c.scale;
    }
    offset /= corners_.size();
    scale /= corners_.size();
    // Pixel i covers the device pixels x with x + 0.5 in
    // [offset + i * scale, offset + (i + 1) * scale): the middle one.
    return static_cast<int64_t>(std::ceil(offset + (i + 0.5) * scale - 1.0));
}

bool fit_pixel_grid(PixelGrid& grid, const std::vector<uint32_t>& changes, uint32_t first,
                    uint32_t last, uint32_t budget)
{
    // Depth first over the numbering, lowest number first, kept on a stack
    // of its own: thousands of changes must not take thousands of frames.
    struct Level {
        PixelGrid before;
        uint32_t next_try;
    };
    std::vector<Level> stack;
    PixelGrid current = grid;
    uint32_t try_from = first + 1;
    size_t k = 0;
    while (k < changes.size()) {
        if (budget-- == 0)
            return false;
        const double d = changes[k];
        bool placed = false;
        for (uint32_t i = try_from; i <= last && current.earliest(i) <= d + slack; ++i) {
            if (current.latest(i) < d - slack)
                continue;
            PixelGrid next = current;
            if (!next.begins_at(i, d))
                continue;
            stack.push_back({current, i + 1});
            current = next;
            try_from = i + 1;
            placed = true;
            break;
        }
        if (placed) {
            ++k;
            continue;
        }
        // A change that may lie past the last pixel's end ends the fit.
        if (d + slack >= current.earliest(last + 1))
            break;
        if (stack.empty())
            return false;
        current = stack.back().before;
        try_from = stack.back().next_try;
        stack.pop_back();
        --k;
    }
    grid = current;
    return true;
}
