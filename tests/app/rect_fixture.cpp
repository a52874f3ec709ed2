/*
 * Makes picture test data in memory. noise_picture fills a repeatable RGB buffer, lay_rect
 * overwrites part of it with a header and payload, and the file writers encode the result, so
 * rects have to be laid before encoding. lay_rect takes the rect's height as given, which is why
 * rect_height_for comes first. BMP, PNG and TGA go through stb_image_write into a vector; DDS is
 * built by hand with the little-endian helpers that also write the rect header.
 */
#include "tests/app/rect_fixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace {

// Overwrites two bytes in place, low byte first, so the vector must already reach past at + 1;
// 0x1234 is stored as 34 12.
void put_u16(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    put_u16(out, at, v & 0xFFFF);
    put_u16(out, at + 2, v >> 16);
}

// stb may deliver one image in several pieces, so each call appends and the call order becomes the
// byte order of the file.
void append_to_vector(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

std::vector<uint8_t> with_alpha(const TestPicture& p, bool grey, bool alpha)
{
    const int channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(p.width) * p.height * channels);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            if (grey)
                out.push_back(static_cast<uint8_t>((px[0] + px[1] + px[2]) / 3));
            else
                out.insert(out.end(), px, px + 3);
            // With width 5, x = 1 gives 255 - 191 / 4 = 208 and x = 4 gives exactly 64. A width of
            // 1 divides by 1 instead of 0 and stays at 255.
            if (alpha)
                out.push_back(
                    static_cast<uint8_t>(255 - x * 191 / (p.width > 1 ? p.width - 1 : 1)));
        }
    }
    return out;
}

}  // namespace

TestPicture noise_picture(int width, int height, uint32_t seed)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < p.rgb.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        p.rgb[i] = static_cast<uint8_t>(state >> 24);
        // A rect's stream starts with 0xFF, so keeping that value out of each pixel's first byte
        // stops noise from looking like the start of a rect.
        if (i % 3 == 0 && p.rgb[i] == 0xFF)
            p.rgb[i] = 0xFE;
    }
    return p;
}

int rect_height_for(int rect_width, size_t payload_size)
{
    const size_t row = static_cast<size_t>(rect_width) * 3;
    const size_t needed = 80 + payload_size;
    // Rounds up to whole rows: width 27 and a 100-byte payload need 180 bytes at 81 a row, so (180
    // + 80) / 81 = 3.
    const int rows = static_cast<int>((needed + row - 1) / row);
    return rows < 2 ? 2 : rows;
}

void lay_rect(TestPicture& picture, const PlantedRect& rect)
{
    // The caller must make this at least 80 bytes plus the payload, and must keep the rect inside
    // the picture.
    const size_t stream_size = static_cast<size_t>(rect.width) * rect.height * 3;
    std::vector<uint8_t> stream(stream_size, 0xFF);
    const uint8_t magic[9] = {0xFF, 0x00, 0xF8, 'K', 'R', '4', '0', '4', 0x99};
    std::memcpy(stream.data(), magic, 9);
    stream[9] = 0;
    put_u16(stream, 10, rect.flags);
    put_u32(stream, 12, static_cast<uint32_t>(rect.width));
    put_u32(stream, 16, static_cast<uint32_t>(rect.height));
    std::memset(&stream[20], 0, 42);
    // Shorter names stay zero-padded; a name of 42 bytes or more is cut and fills the field
    // without a terminator.
    std::memcpy(&stream[20], rect.name.data(), rect.name.size() < 42 ? rect.name.size() : 42);
    put_u16(stream, 62, 0);
    put_u32(stream, 64, static_cast<uint32_t>(rect.payload.size()));
    put_u32(stream, 68, 0);   // no stub
    put_u32(stream, 72, 80);  // payload right behind the header
    put_u32(stream, 76, 0);
    std::memcpy(&stream[80], rect.payload.data(), rect.payload.size());
    const size_t row_bytes = static_cast<size_t>(rect.width) * 3;
    // The stream is contiguous but its rows are not adjacent in the picture. In a picture 100
    // wide, a rect at x 10, y 5 starts at byte (5 * 100 + 10) * 3 = 1530 and its next row at 1830.
    for (int r = 0; r < rect.height; ++r)
        std::memcpy(&picture.rgb[(static_cast<size_t>(rect.y + r) * picture.width + rect.x) * 3],
                    &stream[r * row_bytes], row_bytes);
}

std::vector<uint8_t> text_bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> bmp_file(const TestPicture& p)
{
    std::vector<uint8_t> out;
    stbi_write_bmp_to_func(append_to_vector, &out, p.width, p.height, 3, p.rgb.data());
    return out;
}

std::vector<uint8_t> png_file(const TestPicture& p, bool alpha)
{
    const std::vector<uint8_t> pixels = with_alpha(p, false, alpha);
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> out;
    stbi_write_png_to_func(append_to_vector, &out, p.width, p.height, channels, pixels.data(),
                           p.width * channels);
    return out;
}

std::vector<uint8_t> grey_png_file(const TestPicture& p, bool alpha)
{
    const std::vector<uint8_t> pixels = with_alpha(p, true, alpha);
    const int channels = alpha ? 2 : 1;
    std::vector<uint8_t> out;
    stbi_write_png_to_func(append_to_vector, &out, p.width, p.height, channels, pixels.data(),
                           p.width * channels);
    return out;
}

std::vector<uint8_t> tga_file(const TestPicture& p)
{
    std::vector<uint8_t> out;
    stbi_write_tga_to_func(append_to_vector, &out, p.width, p.height, 3, p.rgb.data());
    return out;
}

std::vector<uint8_t> dds_file(const TestPicture& p)
{
    std::vector<uint8_t> out(4 + 124, 0);
    std::memcpy(out.data(), "DDS ", 4);
    put_u32(out, 4, 124);                             // header size
    put_u32(out, 8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put_u32(out, 12, static_cast<uint32_t>(p.height));
    put_u32(out, 16, static_cast<uint32_t>(p.width));
    put_u32(out, 20, static_cast<uint32_t>(p.width) * 3);
    put_u32(out, 76, 32);        // pixel format size
    put_u32(out, 80, 0x40);      // DDPF_RGB
    put_u32(out, 88, 24);        // bits per pixel
    put_u32(out, 92, 0xFF0000);  // red mask: pixels are stored blue, green, red
    put_u32(out, 96, 0x00FF00);
    put_u32(out, 100, 0x0000FF);
    put_u32(out, 108, 0x1000);  // DDSCAPS_TEXTURE
    // In a little-endian pixel the 0xFF0000 mask selects the third byte, so red goes last. Rows
    // are not padded, which agrees with the pitch of width * 3.
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        out.push_back(p.rgb[i + 2]);
        out.push_back(p.rgb[i + 1]);
        out.push_back(p.rgb[i]);
    }
    return out;
}
