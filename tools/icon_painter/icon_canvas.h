// A small anti-aliased canvas for drawing the program's icons: shapes are
// inside-tests in pixel coordinates (x right, y down, pixel (0,0) covering
// [0,1) x [0,1)), each pixel sampled 4 x 4 times. Colours are straight
// (not premultiplied) 8-bit RGBA; the canvas composites "over".
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};

using Shape = std::function<bool(float x, float y)>;

class IconCanvas {
public:
    IconCanvas(int width, int height);

    // Paints `colour` over the part of every pixel that `shape` covers.
    void fill(const Shape& shape, Rgba colour);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top first, 4 bytes a pixel in the order red, green, blue, alpha.
    std::vector<uint8_t> rgba() const;

private:
    int width_;
    int height_;
    std::vector<float> premultiplied_;  // 4 floats a pixel, 0..1
};

// Shape builders.
Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape ring(float cx, float cy, float inner, float outer);
Shape box(float x0, float y0, float x1, float y1);
Shape rounded_box(float x0, float y0, float x1, float y1, float radius);
// Every point within `radius` of the segment from (x0, y0) to (x1, y1).
Shape capsule(float x0, float y0, float x1, float y1, float radius);
Shape both(Shape a, Shape b);
Shape minus(Shape a, Shape b);
