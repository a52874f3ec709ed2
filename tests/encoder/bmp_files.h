// A small 24-bit BMP writer (the layout the hiding engine's pictures have:
// 54-byte header, rows bottom-up padded to 4 bytes, blue-green-red) offered
// as a PictureWriter, and a reader for the same layout, so the hiding tests
// can read back what they wrote without an image library.
#pragma once

#include "encoder/picture_writer.h"
#include "tests/support/file_bytes.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct RgbPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;  // rows top first, width * 3 bytes each
};

namespace bmp_files {

inline void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline uint32_t get32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint32_t row_stride(uint32_t width) { return (width * 3 + 3) & ~3u; }

// The 54 bytes before the pixels: file size, pixel offset 54, a 40-byte info
// header, one plane of 24 bits, no compression, every other field 0.
inline std::vector<uint8_t> header(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out = {'B', 'M'};
    put32(out, 54 + row_stride(width) * height);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    out.insert(out.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    return out;
}

inline std::vector<uint8_t> encode(uint32_t width, uint32_t height, const uint8_t* rgb)
{
    const uint32_t stride = row_stride(width);
    std::vector<uint8_t> out = header(width, height);
    out.reserve(out.size() + size_t{stride} * height);
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* row = rgb + size_t{y} * width * 3;
        for (uint32_t x = 0; x < width; ++x)
            out.insert(out.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
        out.resize(out.size() + (stride - width * 3), 0);
    }
    return out;
}

inline int write(void*, const PictureSink& sink, uint32_t width, uint32_t height,
                 const uint8_t* rgb)
{
    const std::vector<uint8_t> bytes = encode(width, height, rgb);
    return std::fwrite(bytes.data(), 1, bytes.size(), sink.file) == bytes.size() ? 0 : EIO;
}

}  // namespace bmp_files

inline PictureWriter bmp_writer() { return {&bmp_files::write, nullptr}; }

inline std::optional<RgbPicture> read_bmp(const std::string& path)
{
    const std::optional<std::vector<uint8_t>> file = read_file(path);
    if (!file)
        return std::nullopt;
    const std::vector<uint8_t>& bytes = *file;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    RgbPicture picture;
    picture.width = bmp_files::get32(&bytes[18]);
    picture.height = bmp_files::get32(&bytes[22]);
    const uint32_t offset = bmp_files::get32(&bytes[10]);
    const size_t stride = (size_t{picture.width} * 3 + 3) & ~size_t{3};
    if (bytes.size() < offset + stride * picture.height)
        return std::nullopt;
    picture.rgb.resize(size_t{picture.width} * picture.height * 3);
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = &bytes[offset + (picture.height - 1 - y) * stride];
        uint8_t* out = &picture.rgb[size_t{y} * picture.width * 3];
        for (uint32_t x = 0; x < picture.width; ++x) {
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
    }
    return picture;
}
