// The pictures of the comparison between the stand-in and Debian's libsoil,
// shared by the fixture maker and the tests. Sizes are odd and the patterns
// asymmetric, so a red/blue swap, a flip or a lost row padding shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soil_fixtures {

constexpr int width = 7;
constexpr int height = 5;

// Pictures (in tests/soil/fixtures), each with "<name>.expected" beside it.
constexpr const char* pictures[] = {
    "colour.bmp",
    "colour.png",
    "grey.png",
    "grey_alpha.png",
    "colour_alpha.png",
    "colour.tga",
    "colour_alpha_rle.tga",
    "grey.tga",
    "dxt1.dds",
    "dxt1_opaque.dds",
    "dxt3.dds",
    "dxt5.dds",
    "dxt1_mipmapped_cube.dds",
    "bgr24.dds",
    "bgra32.dds",
    "bgra32_opaque.dds",
    "bmp8_palette.bmp",
    "bmp32.bmp",
    "bmp_top_down.bmp",
    "bmp16_565.bmp",
    "tga_top_left.tga",
    "tga16.tga",
    "tga8_colormap.tga",
    "png_palette.png",
    "png16.png",
    "png_grey4.png",
    "colour.jpg",
    "grey.jpg",
};

// BMP files written by stbi_write_bmp from pattern(width, height, channels).
struct WrittenBmp {
    const char* name;
    int channels;
};
constexpr WrittenBmp written_bmps[] = {
    {"written_grey.bmp", 1},
    {"written_grey_alpha.bmp", 2},
    {"written_rgb.bmp", 3},
    {"written_rgba.bmp", 4},
};

// Byte c of pixel (x, y): every channel has its own gradient direction; the
// alpha channel holds 0, 255 and values between.
inline uint8_t pattern_byte(int x, int y, int c, int channels)
{
    const bool is_alpha = (channels == 2 && c == 1) || (channels == 4 && c == 3);
    if (is_alpha)
        return uint8_t((x + 2 * y) % 4 == 0 ? 0 : (x + 2 * y) % 4 == 1 ? 255 : 37 * x + 11 * y);
    switch (c) {
    case 0: return uint8_t(10 + 35 * x + 3 * y);
    case 1: return uint8_t(200 - 45 * y + x);
    default: return uint8_t(250 - 30 * x - 20 * y);
    }
}

inline std::vector<uint8_t> pattern(int w, int h, int channels)
{
    std::vector<uint8_t> pixels(size_t(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(size_t(y) * w + x) * channels + c] = pattern_byte(x, y, c, channels);
    return pixels;
}

// One decode per force_channels value 0 to 4, in that order, each stored as
// u8 force, u32 width, u32 height, u32 channels, u32 byte count, the bytes
// (little-endian; all zero when the library refused the picture).
struct ExpectedDecode {
    int force = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;
};

inline void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline std::vector<uint8_t> encode_expected(const std::vector<ExpectedDecode>& decodes)
{
    std::vector<uint8_t> out;
    for (const auto& d : decodes) {
        out.push_back(uint8_t(d.force));
        put_u32(out, uint32_t(d.width));
        put_u32(out, uint32_t(d.height));
        put_u32(out, uint32_t(d.channels));
        put_u32(out, uint32_t(d.pixels.size()));
        out.insert(out.end(), d.pixels.begin(), d.pixels.end());
    }
    return out;
}

inline bool decode_expected(const std::vector<uint8_t>& in, std::vector<ExpectedDecode>& decodes)
{
    size_t at = 0;
    auto u32 = [&](uint32_t& v) {
        if (in.size() - at < 4)
            return false;
        v = uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 | uint32_t(in[at + 2]) << 16 |
            uint32_t(in[at + 3]) << 24;
        at += 4;
        return true;
    };
    decodes.clear();
    while (at < in.size()) {
        ExpectedDecode d;
        d.force = in[at++];
        uint32_t w, h, c, n;
        if (!u32(w) || !u32(h) || !u32(c) || !u32(n) || in.size() - at < n)
            return false;
        d.width = int(w);
        d.height = int(h);
        d.channels = int(c);
        d.pixels.assign(in.begin() + long(at), in.begin() + long(at + n));
        at += n;
        decodes.push_back(std::move(d));
    }
    return true;
}

}  // namespace soil_fixtures
