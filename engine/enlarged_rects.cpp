#include "engine/enlarged_rects.h"

#include "engine/pixel_grid.h"
#include "engine/screen_copies.h"
#include "engine/sighted_rects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

using Colour = std::array<uint8_t, 3>;

// The magic's three pixels (FF 00 F8 'K' 'R' '4' '0' '4' 99).
constexpr Colour magic_pixels[3] = {{0xFF, 0x00, 0xF8}, {0x4B, 0x52, 0x34}, {0x30, 0x34, 0x99}};

// At a scale of at most 4 a pixel covers at most 4 device pixels; one more
// for a drawing that snaps its edges to whole device pixels.
constexpr uint32_t longest_run = 5;
// Places looked at before the search gives up: a picture full of magic-like
// colours costs a bounded time.
constexpr size_t most_candidates = 4096;
// A grid that still allows this close to 1:1 may be 1:1.
constexpr double unscaled = 1e-6;

struct Picture {
    const uint8_t* rgb;
    uint32_t width;
    uint32_t height;

    const uint8_t* at(uint32_t x, uint32_t y) const { return rgb + (size_t{y} * width + x) * 3; }
    bool is(uint32_t x, uint32_t y, const Colour& c) const
    {
        const uint8_t* px = at(x, y);
        return px[0] == c[0] && px[1] == c[1] && px[2] == c[2];
    }
    bool same(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) const
    {
        return std::memcmp(at(x1, y1), at(x2, y2), 3) == 0;
    }
};

// Pixels equal to `c` from (x, y) on, going by (dx, dy), at most longest_run + 1.
uint32_t run_of(const Picture& p, uint32_t x, uint32_t y, int dx, int dy, const Colour& c)
{
    uint32_t n = 0;
    int64_t cx = x, cy = y;
    while (n <= longest_run && cx >= 0 && cy >= 0 && cx < p.width && cy < p.height &&
           p.is(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), c)) {
        ++n;
        cx += dx;
        cy += dy;
    }
    return n;
}

// An enlarged magic: its left edge and top edge in device pixels, the device
// pixels its three pixels cover across, and the rows its first one covers.
struct Sighting {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t runs[3] = {};
    uint32_t rows = 0;
};

bool run_fits(uint32_t n) { return n >= 1 && n <= longest_run; }

// The magic whose first pixel's last device pixel on row y is at x.
std::optional<Sighting> sighting_at(const Picture& p, uint32_t x, uint32_t y)
{
    Sighting s;
    s.runs[0] = run_of(p, x, y, -1, 0, magic_pixels[0]);
    s.runs[1] = run_of(p, x + 1, y, 1, 0, magic_pixels[1]);
    s.runs[2] = run_of(p, x + 1 + s.runs[1], y, 1, 0, magic_pixels[2]);
    for (const uint32_t n : s.runs)
        if (!run_fits(n))
            return std::nullopt;
    const auto [lo, hi] = std::minmax({s.runs[0], s.runs[1], s.runs[2]});
    if (hi - lo > 1)
        return std::nullopt;
    s.left = x + 1 - s.runs[0];
    const uint32_t up = run_of(p, s.left, y, 0, -1, magic_pixels[0]);
    if (!run_fits(up))
        return std::nullopt;
    s.top = y + 1 - up;
    s.rows = run_of(p, s.left, s.top, 0, 1, magic_pixels[0]);
    if (!run_fits(s.rows) || s.top + s.rows >= p.height)
        return std::nullopt;
    return s;
}

// Device columns from the magic's left edge (exclusive) to `end` where a
// pixel differs from its left neighbour on any row from the magic's top to
// the first row below it: the rect's first two rows, whose boundaries are
// all the columns' boundaries.
std::vector<uint32_t> column_changes(const Picture& p, const Sighting& s, uint32_t end)
{
    std::vector<bool> changed(end - s.left, false);
    for (uint32_t y = s.top; y <= s.top + s.rows; ++y)
        for (uint32_t x = s.left + 1; x < end; ++x)
            if (!p.same(x, y, x - 1, y))
                changed[x - s.left] = true;
    std::vector<uint32_t> changes;
    const uint32_t magic_end = s.runs[0] + s.runs[1] + s.runs[2];
    for (uint32_t d = magic_end + 1; d < changed.size(); ++d)
        if (changed[d])
            changes.push_back(d);
    return changes;
}

// The grid across, fitted to pixels 0 to `last`: the magic's three pixels
// begin where their colours do, the rest is fitted to the changes.
std::optional<PixelGrid> fit_columns(const Picture& p, const Sighting& s, uint32_t last,
                                     double most)
{
    PixelGrid grid(least_enlargement, most_enlargement + 0.25);
    if (!grid.begins_at(1, s.runs[0]) || !grid.begins_at(2, s.runs[0] + s.runs[1]) ||
        !grid.begins_at(3, s.runs[0] + s.runs[1] + s.runs[2]))
        return std::nullopt;
    const double reach = std::ceil((last + 2.0) * most) + 2;
    const uint32_t end = static_cast<uint32_t>(std::min<double>(p.width, s.left + reach));
    if (!fit_pixel_grid(grid, column_changes(p, s, end), 3, last))
        return std::nullopt;
    return grid;
}

// Device rows from the magic's top (exclusive) to `end` where any of the
// sampled columns differs from the row above.
std::vector<uint32_t> row_changes(const Picture& p, const std::vector<uint32_t>& xs, uint32_t top,
                                  uint32_t end)
{
    std::vector<uint32_t> changes;
    for (uint32_t y = top + 1; y < end; ++y)
        for (const uint32_t x : xs)
            if (!p.same(x, y, x, y - 1)) {
                changes.push_back(y - top);
                break;
            }
    return changes;
}

// Device positions of the middles of pixels 0 .. count - 1, or empty when
// one lies at or past `limit`.
std::vector<uint32_t> middles(const PixelGrid& grid, uint32_t origin, uint32_t count,
                              uint32_t limit)
{
    std::vector<uint32_t> at(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t v = origin + grid.middle_of(i);
        if (v < 0 || v >= limit)
            return {};
        at[i] = static_cast<uint32_t>(v);
    }
    return at;
}

// The header read from the rect's first row, one device pixel per pixel.
std::optional<RectHeader> header_of(const Picture& p, const Sighting& s, const PixelGrid& grid)
{
    const std::vector<uint32_t> xs = middles(grid, s.left, min_rect_width, p.width);
    if (xs.empty())
        return std::nullopt;
    uint8_t bytes[min_rect_width * 3];
    const uint32_t y = s.top + s.rows / 2;
    for (uint32_t i = 0; i < min_rect_width; ++i)
        std::memcpy(bytes + i * 3, p.at(xs[i], y), 3);
    if (std::memcmp(bytes, rect_magic.data(), rect_magic_size) != 0)
        return std::nullopt;
    const RectHeader h = decode_rect_header(bytes);
    if (h.rect_width < min_rect_width || h.rect_height < 2 || h.rect_width > p.width ||
        h.rect_height > p.height)
        return std::nullopt;
    return h;
}

// The rect's pixels, one per device pixel (xs, ys), in a picture of their
// own padded to the scanner's least size, parsed as the scanner parses.
FoundRectPtr read_back(const Picture& p, const std::vector<uint32_t>& xs,
                       const std::vector<uint32_t>& ys)
{
    const uint32_t w = std::max<uint32_t>(static_cast<uint32_t>(xs.size()), scanned_min_width);
    const uint32_t h = std::max<uint32_t>(static_cast<uint32_t>(ys.size()), scanned_min_height);
    std::vector<uint8_t> small(size_t{w} * h * 3, 0);
    for (size_t r = 0; r < ys.size(); ++r)
        for (size_t c = 0; c < xs.size(); ++c)
            std::memcpy(small.data() + (r * w + c) * 3, p.at(xs[c], ys[r]), 3);
    return parse_rect_at(0, small.data(), w, h);
}

// The rect whose enlarged magic is sighted, read back on the grids fitted
// to it, or none.
std::optional<SightedRect> rect_sighted(const Picture& p, const Sighting& s)
{
    const double most = most_enlargement + 0.25;
    const auto first_row = fit_columns(p, s, min_rect_width - 1, most);
    if (!first_row)
        return std::nullopt;
    const auto header = header_of(p, s, *first_row);
    if (!header)
        return std::nullopt;
    const auto columns = fit_columns(p, s, header->rect_width - 1, first_row->most_scale());
    if (!columns)
        return std::nullopt;
    const std::vector<uint32_t> xs = middles(*columns, s.left, header->rect_width, p.width);
    if (xs.empty())
        return std::nullopt;
    PixelGrid rows(least_enlargement, most);
    const double reach = std::ceil((header->rect_height + 1.0) * most) + 2;
    const uint32_t end = static_cast<uint32_t>(std::min<double>(p.height, s.top + reach));
    if (!fit_pixel_grid(rows, row_changes(p, xs, s.top, end), 0, header->rect_height - 1))
        return std::nullopt;
    // Shown at 1:1 on both axes, the rect is the plain scanner's to judge.
    if (columns->least_scale() <= least_enlargement + unscaled &&
        rows.least_scale() <= least_enlargement + unscaled)
        return std::nullopt;
    const std::vector<uint32_t> ys = middles(rows, s.top, header->rect_height, p.height);
    if (ys.empty())
        return std::nullopt;
    FoundRectPtr rect = read_back(p, xs, ys);
    if (!rect)
        return std::nullopt;
    rect->column = s.left * 3;
    rect->row = s.top;
    const EnlargedPlace place{s.left, s.top, columns->scale(), rows.scale()};
    const SightedArea area{s.left, s.top, xs.back() + 1, ys.back() + 1};
    return SightedRect{std::move(rect), place, area};
}

}  // namespace

uint32_t scan_enlarged_rects(const uint8_t* rgb, uint32_t width, uint32_t height,
                             FoundRectList& list, std::vector<EnlargedPlace>& places)
{
    // The scanner's own limits: a picture it never scans is not scanned.
    if (!picture_is_scanned(width, height))
        return list.size();
    const uint64_t total = uint64_t{width} * height * 3;
    const Picture p{rgb, width, height};
    SightedRects sighted(list, places);
    // The magic's first pixel's blue byte and its second pixel, back to back:
    // where the first pixel's last device pixel meets the second's first.
    static const uint8_t seam[] = {0xF8, 0x4B, 0x52, 0x34};
    size_t candidates = 0;
    const auto more = [&] { return !list.full() && candidates < most_candidates; };
    look_at_pattern(rgb, total, seam, sizeof seam, 2, more, [&](size_t index) {
        ++candidates;
        const size_t pixel = (index - 2) / 3;
        const uint32_t x = static_cast<uint32_t>(pixel % width);
        const uint32_t y = static_cast<uint32_t>(pixel / width);
        if (x + 1 >= width || sighted.taken(x, y))
            return;
        const auto s = sighting_at(p, x, y);
        if (!s)
            return;
        auto found = read_unless_out_of_memory([&] { return rect_sighted(p, *s); });
        if (found)
            sighted.keep(std::move(*found), (s->top * width + s->left) * 3);
    });
    return list.size();
}

uint32_t scan_rects_at_any_scale(const uint8_t* rgb, uint32_t width, uint32_t height,
                                 FoundRectList& list, std::vector<EnlargedPlace>& places)
{
    const uint32_t before = list.size();
    if (scan_rects(rgb, width, height, list) > before)
        return list.size();
    // The copies made for screens first: they are read only when their
    // checksums hold.
    if (scan_screen_copies(rgb, width, height, list, places) > before)
        return list.size();
    return scan_enlarged_rects(rgb, width, height, list, places);
}
