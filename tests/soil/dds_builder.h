// Lays out DDS files for the tests: the 128-byte header field by field, then
// the data. Defaults make a valid header; tests change single fields to lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dds_builder {

constexpr uint32_t fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

struct Header {
    uint32_t magic = fourcc('D', 'D', 'S', ' ');
    uint32_t size = 124;
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t pitch_or_linear_size = 0;
    uint32_t mip_count = 0;
    uint32_t pf_size = 32;
    uint32_t pf_flags = 0x4;  // DDPF_FOURCC
    uint32_t pf_fourcc = fourcc('D', 'X', 'T', '1');
    uint32_t pf_bit_count = 0;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    uint32_t caps1 = 0x1000;           // DDSCAPS_TEXTURE
    uint32_t caps2 = 0;
};

inline Header dxt(uint32_t width, uint32_t height, char digit)
{
    Header h;
    h.width = width;
    h.height = height;
    h.pf_fourcc = fourcc('D', 'X', 'T', digit);
    return h;
}

// Uncompressed B, G, R (, A) bytes: the layout the original reader assumes.
inline Header bgr(uint32_t width, uint32_t height, bool alpha)
{
    Header h;
    h.width = width;
    h.height = height;
    h.pf_flags = 0x40 | (alpha ? 0x1u : 0u);  // DDPF_RGB (+ DDPF_ALPHAPIXELS)
    h.pf_fourcc = 0;
    h.pf_bit_count = alpha ? 32 : 24;
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
    h.masks[3] = alpha ? 0xFF000000 : 0;
    return h;
}

inline void put(std::vector<uint8_t>& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = uint8_t(v >> (8 * i));
}

inline std::vector<uint8_t> file(const Header& h, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(128, 0);
    put(out, 0, h.magic);
    put(out, 4, h.size);
    put(out, 8, h.flags);
    put(out, 12, h.height);
    put(out, 16, h.width);
    put(out, 20, h.pitch_or_linear_size);
    put(out, 28, h.mip_count);
    put(out, 76, h.pf_size);
    put(out, 80, h.pf_flags);
    put(out, 84, h.pf_fourcc);
    put(out, 88, h.pf_bit_count);
    for (int i = 0; i < 4; ++i)
        put(out, 92 + 4 * size_t(i), h.masks[i]);
    put(out, 108, h.caps1);
    put(out, 112, h.caps2);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Deterministic filler bytes (a 32-bit LCG), so fixtures regenerate exactly.
inline std::vector<uint8_t> noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> out(count);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return out;
}

}  // namespace dds_builder
