#include "engine/resampling_clues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Colour = std::array<uint8_t, 3>;

// The magic's three pixels (FF 00 F8 'K' 'R' '4' '0' '4' 99).
constexpr Colour magic_pixels[3] = {{0xFF, 0x00, 0xF8}, {0x4B, 0x52, 0x34}, {0x30, 0x34, 0x99}};

const uint8_t* pixel_at(const RgbView& p, uint32_t x, uint32_t y)
{
    return p.pixels + (size_t{y} * p.width + x) * 3;
}

}  // namespace

namespace {

// A smoothly resampled picture is modelled as bilinear interpolation of the
// original: the source row holds the page background, the magic's three
// pixels and the header's fourth pixel, whose red (reserved byte 9, 0) and
// blue (the flags' high byte, 0x10 for VERSION_1) are known. The scale s and
// the position of the rect's left edge are searched for; each output row is
// taken as a mix of the rect's top row and the background above it.
struct SourceRow {
    float red[6];
    float blue[6];  // index 0 and 1: background; 2 to 4: the magic; 5: pixel 3
};

struct Fit {
    double scale = 0;
    double error = 1e30;  // root mean square, in colour levels
    double weight = 0;    // share of the rect's top row in the output row
};

constexpr double smallest_scale = 0.5;
constexpr double largest_scale = 4.0;
constexpr double coarse_step = 0.02;
constexpr double fine_step = 0.0025;
// The fit a resampled magic must reach, and the share of its row it must
// have, to be believed.
constexpr double largest_error = 10.0;
constexpr double least_weight = 0.3;

SourceRow source_row(const uint8_t* background)
{
    SourceRow row{};
    for (int i = 0; i < 2; ++i) {
        row.red[i] = background[0];
        row.blue[i] = background[2];
    }
    for (int m = 0; m < 3; ++m) {
        row.red[2 + m] = magic_pixels[m][0];
        row.blue[2 + m] = magic_pixels[m][2];
    }
    row.red[5] = 0x00;
    row.blue[5] = 0x10;
    return row;
}

// Output row `y`'s red and blue values where the model covers it (source
// pixels -1.5 to 3), beside what the model predicts for scale `s` and the
// rect's left edge at `edge`, and the background's.
struct RowSamples {
    double predicted[64];
    double observed[64];
    double background[64];
    int count = 0;
};

RowSamples sample_row(const RgbView& p, uint32_t y, const SourceRow& row, const uint8_t* bg,
                      double s, double edge)
{
    RowSamples samples;
    const int first = std::max(0, static_cast<int>(std::floor(edge - 1.5 * s)));
    for (int x = first; x < static_cast<int>(p.width) && samples.count + 2 <= 64; ++x) {
        const double u = (x + 0.5 - edge) / s - 0.5 + 2.0;  // +2: index 0 is pixel -2
        if (u < 0.5)
            continue;
        if (u >= 5.0)
            break;
        const int i = static_cast<int>(u);
        const double f = u - i;
        const uint8_t* px = pixel_at(p, static_cast<uint32_t>(x), y);
        for (const int channel : {0, 2}) {
            const float* model = channel == 0 ? row.red : row.blue;
            samples.predicted[samples.count] = model[i] + (model[i + 1] - model[i]) * f;
            samples.observed[samples.count] = px[channel];
            samples.background[samples.count++] = bg[channel];
        }
    }
    return samples;
}

// How well observed = a * predicted + (1 - a) * background fits, with the
// mix a found by least squares.
Fit fit_mix(const RowSamples& r, double s)
{
    Fit fit;
    if (r.count < 8)
        return fit;
    double num = 0, den = 0;
    for (int k = 0; k < r.count; ++k) {
        num += (r.observed[k] - r.background[k]) * (r.predicted[k] - r.background[k]);
        den += (r.predicted[k] - r.background[k]) * (r.predicted[k] - r.background[k]);
    }
    const double a = den > 0 ? std::clamp(num / den, 0.0, 1.0) : 0.0;
    double sum = 0;
    for (int k = 0; k < r.count; ++k) {
        const double e = r.observed[k] - (a * r.predicted[k] + (1 - a) * r.background[k]);
        sum += e * e;
    }
    fit.scale = s;
    fit.error = std::sqrt(sum / r.count);
    fit.weight = a;
    return fit;
}

// The best fit over scales [from, to] in steps of `step`, edges in steps of
// step * 4, on rows y - 4 .. y + 4.
Fit search_fits(const RgbView& p, uint32_t x, uint32_t y, double from, double to, double step)
{
    const uint8_t* bg = pixel_at(p, x >= 6 ? x - 6 : 0, y);
    const SourceRow row = source_row(bg);
    Fit best;
    const uint32_t first_row = y >= 4 ? y - 4 : 0;
    const uint32_t last_row = std::min(p.height - 1, y + 4);
    for (uint32_t r = first_row; r <= last_row; ++r)
        for (double s = from; s <= to; s += step)
            for (double edge = x - s - 1.0; edge <= x + 1.0; edge += step * 4) {
                const Fit f = fit_mix(sample_row(p, r, row, bg, s, edge), s);
                if (f.weight >= least_weight && f.error < best.error)
                    best = f;
            }
    return best;
}

// Coarse first, then finely around the best coarse scale.
Fit best_fit_near(const RgbView& p, uint32_t x, uint32_t y)
{
    const Fit coarse = search_fits(p, x, y, smallest_scale, largest_scale, coarse_step);
    if (coarse.weight == 0)
        return coarse;
    return search_fits(p, x, y, std::max(smallest_scale, coarse.scale - coarse_step),
                       coarse.scale + coarse_step, fine_step);
}

// The magic's first pixel, even when half blended with a white row above it.
bool looks_magenta(const uint8_t* px) { return px[0] >= px[1] + 80 && px[2] >= px[1] + 80; }

// Its third pixel, blended as much.
bool looks_blue(const uint8_t* px) { return px[2] >= px[0] + 30 && px[2] >= px[1] + 20; }

// A magenta pixel with a blue one a few pixels to its right, as the magic's
// first and third pixels show at any zoom from 50 % to 400 %.
bool magic_like_at(const RgbView& p, uint32_t x, uint32_t y)
{
    if (!looks_magenta(pixel_at(p, x, y)))
        return false;
    for (uint32_t d = 1; d <= 12 && x + d < p.width; ++d)
        if (looks_blue(pixel_at(p, x + d, y)))
            return true;
    return false;
}

// Common zoom levels of browsers and display settings, in percent: an
// estimate this close to one is given as that one.
constexpr uint32_t zoom_levels[] = {50,  67,  75,  80,  90,  110, 125,
                                    133, 150, 175, 200, 250, 300, 400};

uint32_t zoom_percent(double scale)
{
    const double percent = scale * 100;
    for (const uint32_t level : zoom_levels)
        if (std::fabs(percent - level) <= level * 0.03)
            return level;
    return static_cast<uint32_t>(std::lround(percent / 5) * 5);
}

}  // namespace

std::optional<ZoomClue> find_resampled_magic(const RgbView& picture)
{
    constexpr size_t most_magics = 4;
    Fit best;
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // magics already fitted
    for (uint32_t y = 0; y < picture.height && seen.size() < most_magics; ++y)
        for (uint32_t x = 0; x < picture.width && seen.size() < most_magics; ++x) {
            if (!magic_like_at(picture, x, y))
                continue;
            const bool known = std::any_of(seen.begin(), seen.end(), [&](const auto& m) {
                return y - m.second <= 8 && x + 12 >= m.first && x <= m.first + 12;
            });
            if (known)
                continue;
            seen.emplace_back(x, y);
            const Fit f = best_fit_near(picture, x, y);
            if (f.error < best.error)
                best = f;
        }
    // Only a fit this close is taken as a resampled magic: magenta next to
    // blue also occurs in photographs.
    if (best.error > largest_error || std::fabs(best.scale - 1.0) <= 0.03)
        return std::nullopt;
    return ZoomClue{zoom_percent(best.scale)};
}
