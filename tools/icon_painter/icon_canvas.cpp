/*
 * Paints shapes into a float buffer of premultiplied colour and turns it into straight 8-bit RGBA
 * on request. A shape is a yes-or-no test of a point; fill() asks it at sixteen points in each
 * pixel and blends the colour by the share that hit. Later fills lie over earlier ones, so the
 * order of calls is part of the picture. The builders return lambdas that hold their numbers by
 * value, and both() and minus() nest them.
 */
#include "tools/icon_painter/icon_canvas.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int samples_per_axis = 4;

uint8_t to_byte(float v)
{
    // The cast truncates, so the added 0.5 rounds to nearest: 0.5 becomes 128.0. Clamping first
    // keeps the sum at 255.5 or less, which fits a byte.
    float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<uint8_t>(scaled);
}

}  // namespace

IconCanvas::IconCanvas(int width, int height)
    : width_(width), height_(height), premultiplied_(static_cast<size_t>(width) * height * 4, 0.0f)
{
}

void IconCanvas::fill(const Shape& shape, Rgba colour)
{
    const float step = 1.0f / samples_per_axis;
    const float alpha = colour.a / 255.0f;
    const float rgb[3] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f};
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples_per_axis; ++sy)
                for (int sx = 0; sx < samples_per_axis; ++sx)
                    if (shape(x + (sx + 0.5f) * step, y + (sy + 0.5f) * step))
                        ++hits;
            if (hits == 0)
                continue;
            // Only the share of hits counts, not where they fell: two opaque shapes that each
            // cover half of an empty pixel leave alpha 0.5 + 0.5 * 0.5 = 0.75, even when they meet
            // exactly.
            const float cover = alpha * hits / (samples_per_axis * samples_per_axis);
            float* p = &premultiplied_[(static_cast<size_t>(y) * width_ + x) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = rgb[c] * cover + p[c] * (1.0f - cover);
            p[3] = cover + p[3] * (1.0f - cover);
        }
    }
}

std::vector<uint8_t> IconCanvas::rgba() const
{
    std::vector<uint8_t> out(premultiplied_.size());
    for (size_t i = 0; i < premultiplied_.size(); i += 4) {
        const float a = premultiplied_[i + 3];
        // Dividing by alpha undoes the premultiplying; an untouched pixel has alpha 0 and becomes
        // transparent black.
        for (int c = 0; c < 3; ++c)
            out[i + c] = a > 0.0f ? to_byte(premultiplied_[i + c] / a) : 0;
        out[i + 3] = to_byte(a);
    }
    return out;
}

Shape circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    };
}

Shape ring(float cx, float cy, float inner, float outer)
{
    return [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= inner * inner && d <= outer * outer;
    };
}

Shape box(float x0, float y0, float x1, float y1)
{
    // Half-open edges keep boxes that share a side from both claiming a point on it.
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape rounded_box(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        // (nx, ny) is the nearest point of the box shrunk by the radius. std::clamp needs low <=
        // high, so the radius may be at most half the shorter side.
        const float nx = std::clamp(x, x0 + radius, x1 - radius);
        const float ny = std::clamp(y, y0 + radius, y1 - radius);
        return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
    };
}

Shape capsule(float x0, float y0, float x1, float y1, float radius)
{
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float length2 = dx * dx + dy * dy;
        // t is the nearest position along the segment; clamping it rounds the ends, and a
        // zero-length segment gives a circle.
        float t = length2 > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= radius * radius;
    };
}

Shape both(Shape a, Shape b)
{
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}

Shape minus(Shape a, Shape b)
{
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}
