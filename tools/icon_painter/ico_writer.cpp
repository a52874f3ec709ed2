/*
 * Encodes RGBA pixels as a PNG and can wrap that PNG in a single-image icon file. The icon is
 * built by appending little-endian fields in file order, so the sequence of the calls is the
 * layout. stb_image_write is compiled here with static linkage, which keeps its functions and
 * settings private to this source file.
 */
#include "tools/icon_painter/ico_writer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void put_u16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, which keeps the whole value little-endian: 22 becomes 16 00 00 00 in hex.
void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

void append_to_vector(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> png;
    // A setting of the library rather than an argument, so it has to be set before the call.
    stbi_write_png_compression_level = 9;
    stbi_write_png_to_func(append_to_vector, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

std::vector<uint8_t> ico_with_png(int width, int height, const std::vector<uint8_t>& rgba)
{
    // Encoded first because the entry states the PNG's size ahead of its data.
    const std::vector<uint8_t> png = encode_png(width, height, rgba);
    std::vector<uint8_t> out;
    put_u16(out, 0);                                    // reserved
    put_u16(out, 1);                                    // type: icon
    put_u16(out, 1);                                    // one image
    // The field is one byte wide: 48 is stored as it is, while 256 & 0xFF gives 0.
    out.push_back(static_cast<uint8_t>(width & 0xFF));  // 0 means 256
    out.push_back(static_cast<uint8_t>(height & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    put_u16(out, 1);   // planes
    put_u16(out, 32);  // bits per pixel
    put_u32(out, static_cast<uint32_t>(png.size()));
    // 6 bytes of header plus a 16-byte entry; a second image would need another entry and move
    // this offset.
    put_u32(out, 22);  // the image follows the header and the entry
    out.insert(out.end(), png.begin(), png.end());
    return out;
}
