#include "engine/screen_copies.h"

#include "engine/check_verdict.h"
#include "engine/screen_copy_layout.h"
#include "engine/sighted_rects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Sightings of a marker looked at before the search gives up.
constexpr size_t most_candidates = 4096;
// At a scale of at most 2.5 a block covers at most 5 device pixels; the next
// marker colour's middle is at most this far from the last one's.
constexpr uint32_t marker_reach = 8;
// Halfway between black and white, in the sum of the three channels.
constexpr double halfway = 3 * 255 / 2.0;

struct Picture {
    const uint8_t* rgb;
    uint32_t width;
    uint32_t height;

    const uint8_t* at(uint32_t x, uint32_t y) const { return rgb + (size_t{y} * width + x) * 3; }
    bool is(uint32_t x, uint32_t y, const std::array<uint8_t, 3>& c) const
    {
        return std::memcmp(at(x, y), c.data(), 3) == 0;
    }
    double level(uint32_t x, uint32_t y) const
    {
        const uint8_t* px = at(x, y);
        return double(px[0]) + px[1] + px[2];
    }
};

// A copy's position along one axis: copy coordinate u = slope * X + offset,
// X a device pixel's middle, u in the copy's pixels (pixel p's middle at p).
struct Axis {
    double slope = 0;
    double offset = 0;

    // The device pixel at the middle of block `i`.
    int64_t middle_of(uint32_t i, double shift = 0) const
    {
        return std::llround((screen_block * i + 0.5 + shift - offset) / slope);
    }
};

// The marker seen on device row y: the first device pixel of each of its
// colours, each pure.
struct Marker {
    uint32_t y = 0;
    uint32_t x[screen_marker_blocks] = {};
};

std::optional<Marker> marker_at(const Picture& p, uint32_t x, uint32_t y)
{
    Marker m;
    m.y = y;
    m.x[0] = x;
    for (uint32_t k = 1; k < screen_marker_blocks; ++k) {
        uint32_t at = m.x[k - 1] + 1;
        while (at < p.width && at <= m.x[k - 1] + marker_reach && !p.is(at, y, screen_marker[k]))
            ++at;
        if (at >= p.width || !p.is(at, y, screen_marker[k]))
            return std::nullopt;
        m.x[k] = at;
    }
    return m;
}

// Where the level crosses halfway between black and white, going from
// (x, y) by (dx, dy), from the first pure black pixel on: `count` positions
// along the axis, in device pixels, or fewer when the picture ends.
std::vector<double> crossings(const Picture& p, uint32_t x, uint32_t y, int dx, int dy,
                              size_t count)
{
    std::vector<double> found;
    int64_t cx = x, cy = y;
    auto inside = [&] { return cx >= 0 && cy >= 0 && cx < p.width && cy < p.height; };
    auto here = [&] { return p.level(uint32_t(cx), uint32_t(cy)); };
    uint32_t steps = 0;
    while (inside() && here() != 0 && steps++ < 2 * marker_reach) {
        cx += dx;
        cy += dy;
    }
    if (!inside() || here() != 0)
        return found;
    double before = here();
    while (found.size() < count) {
        cx += dx;
        cy += dy;
        if (!inside())
            break;
        const double now = here();
        if ((before < halfway) != (now < halfway)) {
            const double along = dx ? double(cx) : double(cy);
            found.push_back(along - 1 + (halfway - before) / (now - before));
        }
        before = now;
    }
    return found;
}

// The least-squares line through (crossing n, first + 2 n): the n-th
// crossing is the boundary before block (first + n) / 2, in copy pixels.
std::optional<Axis> fitted(const std::vector<double>& at, double first)
{
    const size_t n = at.size();
    if (n < 2)
        return std::nullopt;
    double sx = 0, su = 0, sxx = 0, sxu = 0;
    for (size_t k = 0; k < n; ++k) {
        const double u = first + double(screen_block) * k;
        sx += at[k];
        su += u;
        sxx += at[k] * at[k];
        sxu += at[k] * u;
    }
    const double den = n * sxx - sx * sx;
    if (den <= 0)
        return std::nullopt;
    Axis a;
    a.slope = (n * sxu - sx * su) / den;
    a.offset = (su - a.slope * sx) / n;
    // Scales from 1 to 2.5 (with room for a snapped edge): 0.38 to 1.05 copy
    // pixels per device pixel.
    if (a.slope < 0.38 || a.slope > 1.05)
        return std::nullopt;
    return a;
}

// The boundary between timing blocks 4 and 5 of the row, in copy pixels.
constexpr double first_row_boundary = screen_block * 5 - 0.5;
// The boundary between timing blocks 1 and 2 of the column.
constexpr double first_column_boundary = screen_block * 2 - 0.5;

std::optional<Axis> fit_across(const Picture& p, const Marker& m, uint32_t width)
{
    const size_t edges = width - screen_marker_blocks;  // boundaries 5 .. width
    const std::vector<double> at = crossings(p, m.x[3], m.y, 1, 0, edges);
    if (at.size() < edges)
        return std::nullopt;
    return fitted(at, first_row_boundary);
}

// Down the timing column, from the marker's row; with too few rows for a
// slope of its own, the slope across (a picture is scaled alike both ways,
// give or take a snapped edge).
std::optional<Axis> fit_down(const Picture& p, const Marker& m, const Axis& across, uint32_t height)
{
    const int64_t x = across.middle_of(0);
    if (x < 0 || x >= p.width)
        return std::nullopt;
    const size_t edges = height - 1;  // boundaries 2 .. height
    const std::vector<double> at = crossings(p, uint32_t(x), m.y, 0, 1, edges);
    if (at.size() < std::min<size_t>(edges, 1))
        return std::nullopt;
    if (at.size() >= 3 && at.size() == edges)
        return fitted(at, first_column_boundary);
    Axis a{across.slope, 0};
    double sum = 0;
    for (size_t k = 0; k < at.size(); ++k)
        sum += first_column_boundary + double(screen_block) * k - a.slope * at[k];
    a.offset = sum / at.size();
    return a;
}

// Device pixels at the middles of blocks first .. first + count - 1, or
// empty when one lies outside `limit`.
std::vector<uint32_t> middles(const Axis& a, uint32_t first, uint32_t count, uint32_t limit,
                              double shift)
{
    std::vector<uint32_t> at(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t v = a.middle_of(first + i, shift);
        if (v < 0 || v >= limit)
            return {};
        at[i] = uint32_t(v);
    }
    return at;
}

std::optional<RectHeader> header_of(const Picture& p, const Axis& across, const Axis& down)
{
    const std::vector<uint32_t> xs = middles(across, 1, min_rect_width, p.width, 0);
    const int64_t y = down.middle_of(1);
    if (xs.empty() || y < 0 || y >= p.height)
        return std::nullopt;
    uint8_t bytes[min_rect_width * 3];
    for (uint32_t i = 0; i < min_rect_width; ++i)
        std::memcpy(bytes + i * 3, p.at(xs[i], uint32_t(y)), 3);
    if (std::memcmp(bytes, rect_magic.data(), rect_magic_size) != 0)
        return std::nullopt;
    const RectHeader h = decode_rect_header(bytes);
    if (h.rect_width < min_rect_width || h.rect_height < 2 || h.rect_width > p.width ||
        h.rect_height > p.height)
        return std::nullopt;
    return h;
}

// The rect read from the blocks' middles, kept when its checks hold.
FoundRectPtr read_checked(const Picture& p, const Axis& across, const Axis& down,
                          const RectHeader& h, double shift_x, double shift_y)
{
    const std::vector<uint32_t> xs = middles(across, 1, h.rect_width, p.width, shift_x);
    const std::vector<uint32_t> ys = middles(down, 1, h.rect_height, p.height, shift_y);
    if (xs.empty() || ys.empty())
        return nullptr;
    const uint32_t w = std::max(h.rect_width, scanned_min_width);
    const uint32_t ht = std::max(h.rect_height, scanned_min_height);
    std::vector<uint8_t> small(size_t{w} * ht * 3, 0);
    for (size_t r = 0; r < ys.size(); ++r)
        for (size_t c = 0; c < xs.size(); ++c)
            std::memcpy(small.data() + (r * w + c) * 3, p.at(xs[c], ys[r]), 3);
    FoundRectPtr rect = parse_rect_at(0, small.data(), w, ht);
    if (!rect)
        return nullptr;
    const RectCheck check = rect_check(*rect);
    if (check.read != CheckBlockRead::valid ||
        check_stored_payload(*rect, check) != CheckOutcome::ok)
        return nullptr;
    return rect;
}

// Block middles found from a fitted line may be a device pixel off where
// the fit is least sure: a few shifts, in copy pixels, are tried in turn.
constexpr double shifts[] = {0, 0.25, -0.25};

std::optional<SightedRect> copy_sighted(const Picture& p, const Marker& m)
{
    const auto first_across = fit_across(p, m, min_rect_width);
    if (!first_across)
        return std::nullopt;
    const auto first_down = fit_down(p, m, *first_across, 2);
    if (!first_down)
        return std::nullopt;
    const auto h = header_of(p, *first_across, *first_down);
    if (!h)
        return std::nullopt;
    const auto across = fit_across(p, m, h->rect_width);
    if (!across)
        return std::nullopt;
    const auto down = fit_down(p, m, *across, h->rect_height);
    if (!down)
        return std::nullopt;
    for (const double sx : shifts)
        for (const double sy : shifts)
            if (FoundRectPtr rect = read_checked(p, *across, *down, *h, sx, sy)) {
                const int64_t left = std::max<int64_t>(0, across->middle_of(0) - 1);
                const int64_t top = std::max<int64_t>(0, down->middle_of(0) - 1);
                rect->column = uint32_t(left) * 3;
                rect->row = uint32_t(top);
                const uint32_t right = uint32_t(across->middle_of(h->rect_width) + 2);
                const uint32_t bottom = uint32_t(down->middle_of(h->rect_height) + 2);
                const EnlargedPlace place{uint32_t(left), uint32_t(top), 1 / across->slope,
                                          1 / down->slope};
                return SightedRect{std::move(rect), place,
                                   SightedArea{uint32_t(left), uint32_t(top), right, bottom}};
            }
    return std::nullopt;
}

}  // namespace

uint32_t scan_screen_copies(const uint8_t* rgb, uint32_t width, uint32_t height,
                            FoundRectList& list, std::vector<EnlargedPlace>& places)
{
    if (!picture_is_scanned(width, height))
        return list.size();
    const uint64_t total = uint64_t{width} * height * 3;
    const Picture p{rgb, width, height};
    SightedRects sighted(list, places);
    size_t candidates = 0;
    // The marker's first colour, 00 FF 00, found by its red byte: most
    // pages have few zero bytes.
    const auto more = [&] { return !list.full() && candidates < most_candidates; };
    const std::array<uint8_t, 3>& first = screen_marker[0];
    look_at_pattern(rgb, total, first.data(), first.size(), 0, more, [&](size_t index) {
        const uint32_t x = uint32_t(index / 3 % width), y = uint32_t(index / 3 / width);
        // At the left end of its run, outside the copies already read.
        if ((x > 0 && p.is(x - 1, y, first)) || sighted.taken(x, y))
            return;
        const auto m = marker_at(p, x, y);
        if (!m || ++candidates > most_candidates)
            return;
        auto found = read_unless_out_of_memory([&] { return copy_sighted(p, *m); });
        if (found) {
            const uint32_t at = (found->place.y * width + found->place.x) * 3;
            sighted.keep(std::move(*found), at);
        }
    });
    return list.size();
}
