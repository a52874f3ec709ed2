// Draws the two pictures the samples need besides the tool's own output: a
// cover picture to hide a file in, and a "screen capture" of a web page that
// shows two sample pictures at full size among other content. Everything is
// drawn from integer arithmetic, so the files come out the same every time.
//   gravulon_sample_art cover OUT.png
//   gravulon_sample_art capture OUT.png PICTURE1 PICTURE2
#include "cli/picture_files.h"
#include "shared/text_encoding.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Canvas {
    uint32_t width, height;
    std::vector<uint8_t> rgb;
    Canvas(uint32_t w, uint32_t h, uint32_t colour) : width(w), height(h), rgb(size_t{w} * h * 3)
    {
        fill(0, 0, w, h, colour);
    }
    // 0xRRGGBB
    void fill(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour)
    {
        for (uint32_t j = y; j < y + h && j < height; ++j)
            for (uint32_t i = x; i < x + w && i < width; ++i) {
                uint8_t* p = &rgb[(size_t{j} * width + i) * 3];
                p[0] = static_cast<uint8_t>(colour >> 16);
                p[1] = static_cast<uint8_t>(colour >> 8);
                p[2] = static_cast<uint8_t>(colour);
            }
    }
    void paste(const RgbImage& image, uint32_t x, uint32_t y)
    {
        for (uint32_t j = 0; j < image.height && y + j < height; ++j)
            for (uint32_t i = 0; i < image.width && x + i < width; ++i)
                std::memcpy(&rgb[(size_t{y + j} * width + x + i) * 3],
                            image.rgb.get() + (size_t{j} * image.width + i) * 3, 3);
    }
    bool save(const char* path) const
    {
        return stbi_write_png(path, static_cast<int>(width), static_cast<int>(height), 3,
                              rgb.data(), static_cast<int>(width * 3)) != 0;
    }
};

// Lines of "text": grey bars whose lengths follow a fixed pseudo-random walk.
void paragraph(Canvas& c, uint32_t x, uint32_t y, uint32_t w, int lines, uint32_t seed)
{
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t length =
            i == lines - 1 ? w / 3 + (seed >> 16) % (w / 2) : w - (seed >> 16) % 40;
        c.fill(x, y + static_cast<uint32_t>(i) * 14, length, 7, 0x5A5F66);
    }
}

// A landscape: sky gradient, sun, two rows of hills, with fine texture so the
// low bits that carry a file change nothing one can see.
Canvas cover_picture()
{
    const uint32_t w = 240, h = 160;
    Canvas c(w, h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t hill1 = 100 + (x * 7 % 53) / 4 + ((x / 30) % 2) * 6;
            const uint32_t hill2 = 125 + ((x + 17) * 5 % 41) / 5;
            const int dx = static_cast<int>(x) - 180, dy = static_cast<int>(y) - 40;
            uint32_t colour;
            if (dx * dx + dy * dy < 18 * 18)
                colour = 0xF6D04D;
            else if (y >= hill2)
                colour = 0x2E6B34 + ((x * 3 + y * 5) % 16) * 0x000100;
            else if (y >= hill1)
                colour = 0x4F8A3C + ((x + y * 7) % 12) * 0x000101;
            else
                colour = (uint32_t(60 + y / 2) << 16) | (uint32_t(120 + y / 2) << 8) |
                         uint32_t(200 + y / 4);
            c.fill(x, y, 1, 1, colour);
        }
    }
    return c;
}

bool load(const char* path, RgbImage& image)
{
    std::string status;
    if (load_rgb_picture(path, Colours::required, image, status))
        return true;
    std::fprintf(stderr, "%s: %s\n", path, cp1252_to_utf8(status).c_str());
    return false;
}

// A blog-like page: title bar, menu, article text, the two pictures at full
// size with captions, a side column.
bool capture_picture(const char* out, const char* first, const char* second)
{
    RgbImage a, b;
    if (!load(first, a) || !load(second, b))
        return false;
    Canvas c(800, 600, 0xF2F3F5);
    c.fill(0, 0, 800, 56, 0x23395B);
    c.fill(24, 18, 180, 20, 0xE8ECF2);
    for (uint32_t i = 0; i < 5; ++i)
        c.fill(420 + i * 72, 24, 56, 8, 0xA9B8CF);
    c.fill(24, 76, 560, 500, 0xFFFFFE);
    c.fill(604, 76, 172, 500, 0xE4E7EC);
    c.fill(44, 96, 300, 14, 0x1E2A3A);
    paragraph(c, 44, 124, 520, 5, 7);
    uint32_t y = 200;
    c.fill(43, y - 1, a.width + 2, a.height + 2, 0x8A8F99);
    c.paste(a, 44, y);
    c.fill(44 + a.width + 24, y - 1, b.width + 2, b.height + 2, 0x8A8F99);
    c.paste(b, 45 + a.width + 24, y);
    y += std::max(a.height, b.height) + 10;
    paragraph(c, 44, y, 200, 1, 3);
    paragraph(c, 44, y + 30, 520, 8, 11);
    for (uint32_t i = 0; i < 8; ++i)
        c.fill(620, 96 + i * 28, 140 - (i * 13) % 50, 8, 0x6B7380);
    return c.save(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "cover") == 0)
        return cover_picture().save(argv[2]) ? 0 : 1;
    if (argc == 5 && std::strcmp(argv[1], "capture") == 0)
        return capture_picture(argv[2], argv[3], argv[4]) ? 0 : 1;
    std::fprintf(stderr,
                 "usage: gravulon_sample_art cover OUT.png\n"
                 "       gravulon_sample_art capture OUT.png PICTURE1 PICTURE2\n");
    return 2;
}
