/*
 * Paints the logo in two passes and hands it to the DXT1 encoder. The two text lines are first
 * rasterised into a one-bit mask as large as the picture. A second pass visits the pixels in row
 * order, leaves those outside the rounded plate transparent and colours the others from their
 * position, their depth inside the plate and the mask.
 */
#include "tools/display_assets/logo_picture.h"

#include <algorithm>
#include <string>

#include "tools/display_assets/picture_file.h"
#include "tools/display_assets/pixel_font.h"

namespace {

struct Rgb {
    int red, green, blue;
};

constexpr Rgb plate_top_colour = {24, 28, 96};
constexpr Rgb plate_bottom_colour = {96, 24, 120};
constexpr Rgb edge_colour = {90, 210, 255};
constexpr Rgb text_top_colour = {255, 236, 80};
constexpr Rgb text_bottom_colour = {255, 128, 24};
constexpr Rgb outline_colour = {12, 10, 36};
constexpr int corner_radius = 14;
constexpr int edge_width = 3;

// Multiplies before dividing so that small steps are not lost: red from 24 to 96 at step 53 of 107
// is 24 + 3816 / 107 = 59. Step 0 gives a, step == steps gives b, and steps must not be 0.
Rgb mix(const Rgb& a, const Rgb& b, int step, int steps)
{
    return {a.red + (b.red - a.red) * step / steps, a.green + (b.green - a.green) * step / steps,
            a.blue + (b.blue - a.blue) * step / steps};
}

// How far inside the plate's rounded rectangle a pixel lies, in whole
// pixels; negative outside. Integer arithmetic keeps the picture exact.
int depth_inside_plate(int x, int y)
{
    const int dx_left = x - logo_plate_left, dx_right = logo_plate_right - x;
    const int dy_top = y - logo_plate_top, dy_bottom = logo_plate_bottom - y;
    int depth = std::min(std::min(dx_left, dx_right), std::min(dy_top, dy_bottom));
    const int cx = dx_left < corner_radius    ? corner_radius - dx_left
                   : dx_right < corner_radius ? corner_radius - dx_right
                                              : 0;
    const int cy = dy_top < corner_radius      ? corner_radius - dy_top
                   : dy_bottom < corner_radius ? corner_radius - dy_bottom
                                               : 0;
    // Only a pixel near two sides at once is measured against the corner's arc. Pixel (2, 10) has
    // cx = cy = 14, distance 19 and depth -5, so it is outside; (6, 14) has cx = cy = 10, distance
    // 14 and depth 0, so it is on the rim.
    if (cx > 0 && cy > 0) {
        int distance = 0;  // integer square root of the distance from the corner's centre
        while ((distance + 1) * (distance + 1) <= cx * cx + cy * cy)
            ++distance;
        depth = corner_radius - distance;
    }
    return depth;
}

class Canvas {
public:
    Canvas() : text_(logo_size * logo_size, false) {}
    // One line of text from the pixel font, each pattern cell cell_w x cell_h pixels.
    void write(const std::string& text, int y, int cell_w, int cell_h, int gap)
    {
        const int glyph_w = pattern_columns * cell_w;
        // The last glyph has no gap after it. "ZED" takes 3 * (30 + 6) - 6 = 102 pixels and so
        // starts at column 13.
        const int width = static_cast<int>(text.size()) * (glyph_w + gap) - gap;
        int x = (logo_size - width) / 2;
        for (char c : text) {
            // A character without a pattern draws nothing but still takes up its width.
            const GlyphPattern* pattern = find_glyph_pattern(static_cast<uint8_t>(c));
            for (int r = 0; pattern != nullptr && r < pattern_rows; ++r) {
                for (int k = 0; k < pattern_columns; ++k) {
                    if (pattern->rows[r][k] == '#')
                        fill(x + k * cell_w, y + r * cell_h, cell_w, cell_h);
                }
            }
            x += glyph_w + gap;
        }
    }
    bool text_at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < logo_size && y < logo_size && text_[y * logo_size + x];
    }
    // True for a lit pixel as well as its eight neighbours, so callers that tell text from outline
    // must ask text_at first.
    bool near_text(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (text_at(x + dx, y + dy))
                    return true;
            }
        }
        return false;
    }

private:
    // Does not clip: the sizes given to write must keep every lit cell inside the picture.
    void fill(int x, int y, int w, int h)
    {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column)
                text_[row * logo_size + column] = true;
        }
    }
    std::vector<bool> text_;
};

struct TextLine {
    int top, height;
};
constexpr TextLine zed_line = {20, 35};    // 7 capital rows of 5 pixels
constexpr TextLine kr404_line = {66, 28};  // 7 capital rows of 4 pixels

// The gradient restarts at each line: row 20 and row 66 both get the top colour. Rows outside the
// two lines would extrapolate beyond the end colours.
Rgb text_colour(int y)
{
    const TextLine& line = y < kr404_line.top ? zed_line : kr404_line;
    return mix(text_top_colour, text_bottom_colour, y - line.top, line.height);
}

bool on_stripe(int x, int y)
{
    return x >= 16 && x <= 111 && ((y >= 58 && y <= 60) || (y >= 99 && y <= 101));
}

// The first match wins, so the order sets the layers: rim, text, outline, stripes, then the
// plate's gradient. Callers leave out negative depths, which would otherwise count as rim.
Rgb plate_colour(const Canvas& canvas, int x, int y)
{
    if (depth_inside_plate(x, y) < edge_width)
        return edge_colour;
    if (canvas.text_at(x, y))
        return text_colour(y);
    if (canvas.near_text(x, y))
        return outline_colour;
    if (on_stripe(x, y))
        return edge_colour;
    return mix(plate_top_colour, plate_bottom_colour, y - logo_plate_top,
               logo_plate_bottom - logo_plate_top);
}

}  // namespace

std::vector<uint8_t> draw_logo_picture()
{
    // Both lines must be in the mask before any pixel is coloured, because the outline test looks
    // at the row below too.
    Canvas canvas;
    canvas.write("ZED", zed_line.top, 6, 5, 6);
    canvas.write("KR404", kr404_line.top, 4, 4, 3);
    std::vector<uint8_t> rgba(logo_size * logo_size * 4, 0);
    for (int y = 0; y < logo_size; ++y) {
        for (int x = 0; x < logo_size; ++x) {
            if (depth_inside_plate(x, y) < 0)
                continue;  // transparent black
            const Rgb colour = plate_colour(canvas, x, y);
            uint8_t* pixel = &rgba[(static_cast<size_t>(y) * logo_size + x) * 4];
            pixel[0] = static_cast<uint8_t>(colour.red);
            pixel[1] = static_cast<uint8_t>(colour.green);
            pixel[2] = static_cast<uint8_t>(colour.blue);
            pixel[3] = 255;
        }
    }
    return rgba;
}

std::vector<uint8_t> encode_logo_dds()
{
    return encode_dds_dxt1(draw_logo_picture(), logo_size, logo_size);
}
