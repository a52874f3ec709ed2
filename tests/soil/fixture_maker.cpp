// Writes the comparison fixtures into a folder: the test pictures (made with
// stb_image_write and the DDS builder), what Debian's libsoil decodes from
// each of them for every force_channels value, and the BMP files its
// stbi_write_bmp writes. Usage: soil_fixture_maker FOLDER
#include "tests/soil/dds_builder.h"
#include "tests/soil/fixture_pictures.h"
#include "tests/soil/real_soil.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace soil_fixtures;
using Bytes = std::vector<uint8_t>;

// Callback for the stbi_write_*_to_func calls. The writer may hand over one picture in several
// pieces, so each piece is appended to the Bytes that context points to.
void collect(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// True only when every byte was written and the close succeeded too, since buffered data can still
// fail to reach the disk at that point. An empty vector gives an empty file and true.
bool save(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    // The result is kept rather than returned at once, so that the file is closed after a short
    // write as well.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

Bytes png(int channels)
{
    Bytes out;
    const Bytes pixels = pattern(width, height, channels);
    stbi_write_png_to_func(collect, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

Bytes tga(int channels, bool rle)
{
    Bytes out;
    const Bytes pixels = pattern(width, height, channels);
    // This is a global of stb_image_write, so it is set on both paths; otherwise an RLE picture
    // would change the plain ones made after it.
    stbi_write_tga_with_rle = rle ? 1 : 0;
    stbi_write_tga_to_func(collect, &out, width, height, channels, pixels.data());
    return out;
}

Bytes bmp()
{
    Bytes out;
    const Bytes pixels = pattern(width, height, 3);
    stbi_write_bmp_to_func(collect, &out, width, height, 3, pixels.data());
    return out;
}

// DXT1 blocks whose first colour is above the second: four opaque colours.
Bytes opaque_dxt1_blocks(size_t blocks, uint32_t seed)
{
    Bytes data = dds_builder::noise(blocks * 8, seed);
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* block = &data[b * 8];
        // The two 16-bit colours are stored low byte first. DXT1 reads a block as four opaque
        // colours only when the first is the larger number; otherwise the fourth index means
        // transparent.
        int c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
        // Equal colours are moved one apart. 5 and 5 become 5 and 4; 0 and 0 become 0 and 1, which
        // the swap below turns round. Subtracting from 0 would wrap to 0xFFFF when stored and put
        // the larger colour second.
        if (c0 == c1)
            c1 = c0 == 0 ? 1 : c0 - 1;
        if (c0 < c1)
            std::swap(c0, c1);
        block[0] = uint8_t(c0);
        block[1] = uint8_t(c0 >> 8);
        block[2] = uint8_t(c1);
        block[3] = uint8_t(c1 >> 8);
    }
    return data;
}

// An 8x8 DXT1 cube map with a full mipmap chain. Each face takes 32 + 8 + 8 + 8 = 56 bytes,
// because the 2x2 and 1x1 levels still fill a whole 8-byte block; six faces make 336.
Bytes mipmapped_cube()
{
    auto h = dds_builder::dxt(8, 8, '1');
    h.flags |= 0x20000;         // DDSD_MIPMAPCOUNT
    h.mip_count = 4;            // 8x8, 4x4, 2x2, 1x1
    h.caps1 |= 0x8 | 0x400000;  // DDSCAPS_COMPLEX, DDSCAPS_MIPMAP
    h.caps2 = 0x200 | 0xFC00;   // cube map with all six faces
    return dds_builder::file(h, dds_builder::noise(6 * (32 + 8 + 8 + 8), 6));
}

// Uncompressed DDS pixels in blue, green, red order, with alpha last if present. `opaque` sets
// every alpha to 255 and has no effect without an alpha channel.
Bytes bgr_dds(bool alpha, bool opaque)
{
    const int channels = alpha ? 4 : 3;
    Bytes pixels = pattern(width, height, channels);
    for (size_t i = 0; i < pixels.size(); i += size_t(channels)) {
        std::swap(pixels[i], pixels[i + 2]);
        if (alpha && opaque)
            pixels[i + 3] = 255;
    }
    return dds_builder::file(dds_builder::bgr(width, height, alpha), pixels);
}

// Appends the low `bytes` bytes of v, lowest first: 0x07E0 in 4 bytes becomes E0 07 00 00. Higher
// bytes are dropped without notice.
void put_le(Bytes& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// PNG numbers are stored highest byte first: 7 becomes 00 00 00 07.
void put_be(Bytes& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A BMP laid out by hand: 14-byte file header, 40-byte info header with
// `height` signed (negative: top row first), optional masks and palette.
Bytes bmp_file(int bits, int compression, int32_t h, const Bytes& extra, const Bytes& rows)
{
    Bytes out = {'B', 'M'};
    // The pixels start after both headers and whatever `extra` holds. For the 16-entry palette
    // that is 54 + 64 = 118, and with 5 rows of 8 bytes the file size is 158.
    const uint32_t offset = 14 + 40 + uint32_t(extra.size());
    put_le(out, offset + uint32_t(rows.size()), 4);
    put_le(out, 0, 4);
    put_le(out, offset, 4);
    put_le(out, 40, 4);
    put_le(out, uint32_t(width), 4);
    // The cast keeps the sign as two's complement: -5 is written as 0xFFFFFFFB, which a reader
    // takes as five rows, top row first.
    put_le(out, uint32_t(h), 4);
    put_le(out, 1, 2);
    put_le(out, uint32_t(bits), 2);
    put_le(out, uint32_t(compression), 4);
    put_le(out, uint32_t(rows.size()), 4);
    // Horizontal and vertical resolution, colours used and important colours, all left at zero.
    for (int i = 0; i < 4; ++i)
        put_le(out, 0, 4);
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// Rows bottom-up (or top-down), each padded to 4 bytes; `pixel` writes one.
template <typename Pixel>
Bytes bmp_rows(int bytes_per_pixel, bool top_down, Pixel pixel)
{
    Bytes rows;
    for (int r = 0; r < height; ++r) {
        const int y = top_down ? r : height - 1 - r;
        const size_t start = rows.size();
        for (int x = 0; x < width; ++x)
            pixel(rows, x, y);
        // At 7 pixels a row grows from 7 to 8 bytes at 8 bits, 14 to 16 at 16 bits and 21 to 24 at
        // 24 bits; at 32 bits its 28 bytes need no padding.
        while ((rows.size() - start) % 4 != 0 ||
               rows.size() - start < size_t(width * bytes_per_pixel))
            rows.push_back(0);
    }
    return rows;
}

// Picks the layout by name; a name that matches none of the tests gets the 16-bit 5-6-5 layout at
// the end.
Bytes bmp_variant(const std::string& name)
{
    const Bytes rgba = pattern(width, height, 4);
    auto at = [&](int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; };
    if (name == "bmp8_palette.bmp") {
        Bytes palette;
        // A palette entry is blue, green, red and a zero byte: entry 2 is 32, 237, 10, 0. The
        // pixel indices below are taken modulo 16, so they stay inside this palette.
        for (int i = 0; i < 16; ++i)
            put_le(palette, uint32_t(i * 16) | uint32_t(255 - i * 9) << 8 | uint32_t(i * 5) << 16,
                   4);
        return bmp_file(8, 0, height, palette, bmp_rows(1, false, [](Bytes& o, int x, int y) {
                            o.push_back(uint8_t((x + 3 * y) % 16));
                        }));
    }
    if (name == "bmp32.bmp")
        return bmp_file(32, 0, height, Bytes(), bmp_rows(4, false, [&](Bytes& o, int x, int y) {
                            const uint8_t* p = at(x, y);
                            o.insert(o.end(), {p[2], p[1], p[0], p[3]});
                        }));
    // The negative height and the `true` for bmp_rows belong together: one declares the row order,
    // the other produces it.
    if (name == "bmp_top_down.bmp")
        return bmp_file(24, 0, -height, Bytes(), bmp_rows(3, true, [&](Bytes& o, int x, int y) {
                            const uint8_t* p = at(x, y);
                            o.insert(o.end(), {p[2], p[1], p[0]});
                        }));
    Bytes masks;  // bmp16_565.bmp: BI_BITFIELDS with red, green and blue masks
    put_le(masks, 0xF800, 4);
    put_le(masks, 0x07E0, 4);
    put_le(masks, 0x001F, 4);
    return bmp_file(
        16, 3, height, masks, bmp_rows(2, false, [&](Bytes& o, int x, int y) {
            const uint8_t* p = at(x, y);
            // Pixel (0, 0) is 10, 200, 250, which gives 1 << 11 | 50 << 5 | 31 = 0x0E5F, stored as
            // 5F 0E. from_source in decode_test.cpp repeats these shifts to find the expected
            // colours, so both must change together.
            put_le(o, uint32_t(p[0] >> 3) << 11 | uint32_t(p[1] >> 2) << 5 | uint32_t(p[2] >> 3),
                   2);
        }));
}

// A TGA laid out by hand: 18-byte header, optional colour map, pixels.
Bytes tga_variant(const std::string& name)
{
    const Bytes rgba = pattern(width, height, 4);
    const bool mapped = name == "tga8_colormap.tga";
    const bool top_left = name == "tga_top_left.tga";
    const int bits = mapped ? 8 : name == "tga16.tga" ? 16 : 24;
    // No ID text, then whether there is a colour map, then the image type: 1 for colour-mapped, 2
    // for true colour, neither of them run-length coded.
    Bytes out = {0, uint8_t(mapped ? 1 : 0), uint8_t(mapped ? 1 : 2)};
    put_le(out, 0, 2);                // first colour map entry
    put_le(out, mapped ? 12 : 0, 2);  // colour map length
    out.push_back(mapped ? 24 : 0);   // colour map entry bits
    put_le(out, 0, 4);                // x and y origin
    put_le(out, uint32_t(width), 2);
    put_le(out, uint32_t(height), 2);
    out.push_back(uint8_t(bits));
    // Bit 0x20 says the top row comes first and must agree with the row order in the loop below.
    // The low bits count the alpha bits per pixel, one in the 16-bit layout.
    out.push_back(uint8_t((top_left ? 0x20 : 0) | (bits == 16 ? 1 : 0)));
    if (mapped)
        for (int i = 0; i < 12; ++i)
            out.insert(out.end(), {uint8_t(i * 20), uint8_t(200 - i * 7), uint8_t(i * i)});
    for (int r = 0; r < height; ++r) {
        const int y = top_left ? r : height - 1 - r;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            // Indices stay below the 12 map entries. A 16-bit pixel is one alpha bit, then five
            // bits each of red, green and blue: 10, 200, 250 with alpha 0 becomes 0x073F. TGA rows
            // get no padding.
            if (mapped)
                out.push_back(uint8_t((2 * x + y) % 12));
            else if (bits == 16)
                put_le(out,
                       uint32_t(p[3] > 127) << 15 | uint32_t(p[0] >> 3) << 10 |
                           uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3),
                       2);
            else
                out.insert(out.end(), {p[2], p[1], p[0]});
        }
    }
    return out;
}

// Length, type, data and checksum. The checksum covers the type and the data but not the length,
// hence the joined copy. `type` must have at least four characters; empty data is allowed, as in
// IEND.
void png_chunk(Bytes& out, const char* type, const Bytes& data)
{
    put_be(out, uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be(out, stbiw__crc32(typed.data(), int(typed.size())));
}

// A PNG laid out by hand (filter 0 on every row), for the layouts
// stb_image_write does not make: palette with transparency, 16 bits, 4-bit grey.
Bytes png_variant(const std::string& name)
{
    const Bytes rgba = pattern(width, height, 4);
    // Colour type 3 is palette, 2 is RGB and 0 is grey; names other than the two below keep the
    // 8-bit palette layout.
    int depth = 8, colour_type = 3;
    if (name == "png16.png") {
        depth = 16;
        colour_type = 2;
    }
    if (name == "png_grey4.png") {
        depth = 4;
        colour_type = 0;
    }
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        uint8_t nibbles = 0;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            if (colour_type == 3) {
                raw.push_back(uint8_t((x + 2 * y) % 10));
            } else if (depth == 16) {
                // The high byte comes first and holds the pattern value; the low byte is made to
                // differ, so 10 becomes 0A AF. The test expects the high byte, so a reader that
                // keeps the wrong half is noticed.
                for (int c = 0; c < 3; ++c)
                    raw.insert(raw.end(), {p[c], uint8_t(p[c] ^ 0xA5)});
            } else {
                // Two pixels share a byte, the left one in the high half. The seventh has no
                // partner and is shifted up alone: the top row's 0, 2, 5, 7, 9, 11, 13 become 02
                // 57 9B D0.
                nibbles = uint8_t(nibbles << 4 | (p[0] >> 4));
                if (x % 2 == 1 || x == width - 1) {
                    raw.push_back(x % 2 == 1 ? nibbles : uint8_t(nibbles << 4));
                    nibbles = 0;
                }
            }
        }
    }
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    put_be(header, uint32_t(width));
    put_be(header, uint32_t(height));
    // After depth and colour type come the compression, filter and interlace methods, all 0.
    header.insert(header.end(), {uint8_t(depth), uint8_t(colour_type), 0, 0, 0});
    png_chunk(out, "IHDR", header);
    if (colour_type == 3) {
        Bytes palette, alpha;
        for (int i = 0; i < 10; ++i) {
            // The third value passes 255 from entry 7 on and wraps: entry 9 gives 567, stored as
            // 55. Alpha falls from 255 to 5 over the first six entries; the rest are opaque.
            palette.insert(palette.end(),
                           {uint8_t(25 * i), uint8_t(250 - 20 * i), uint8_t(7 * i * i)});
            alpha.push_back(uint8_t(i < 6 ? 255 - 50 * i : 255));
        }
        // PNG requires the palette before its transparency, and both before the image data.
        png_chunk(out, "PLTE", palette);
        png_chunk(out, "tRNS", alpha);
    }
    int zlib_length = 0;
    unsigned char* zlib = stbi_zlib_compress(raw.data(), int(raw.size()), &zlib_length, 8);
    // The compressed buffer belongs to the caller, so it is copied into the chunk and then
    // released with the library's own macro.
    png_chunk(out, "IDAT", Bytes(zlib, zlib + zlib_length));
    STBIW_FREE(zlib);
    png_chunk(out, "IEND", Bytes());
    return out;
}

Bytes jpeg(int channels)
{
    Bytes out;
    const Bytes pixels = pattern(width, height, channels);
    stbi_write_jpg_to_func(collect, &out, width, height, channels, pixels.data(), 90);
    return out;
}

// Builds the file contents for one name in `pictures`. A name that no branch knows gives empty
// contents, so a new picture needs a branch here or in the variant function for its prefix.
Bytes picture(const std::string& name)
{
    using dds_builder::dxt;
    using dds_builder::file;
    using dds_builder::noise;
    if (name == "colour.bmp")
        return bmp();
    if (name == "colour.png")
        return png(3);
    if (name == "grey.png")
        return png(1);
    if (name == "grey_alpha.png")
        return png(2);
    if (name == "colour_alpha.png")
        return png(4);
    if (name == "colour.tga")
        return tga(3, false);
    if (name == "colour_alpha_rle.tga")
        return tga(4, true);
    if (name == "grey.tga")
        return tga(1, false);
    // 7x5 pixels round up to 2x2 blocks, so the DXT files carry four blocks: 8 bytes each for
    // DXT1, 16 for DXT3 and DXT5.
    if (name == "dxt1.dds")
        return file(dxt(width, height, '1'), noise(4 * 8, 1));
    if (name == "dxt1_opaque.dds")
        return file(dxt(width, height, '1'), opaque_dxt1_blocks(4, 2));
    if (name == "dxt3.dds")
        return file(dxt(width, height, '3'), noise(4 * 16, 3));
    if (name == "dxt5.dds")
        return file(dxt(width, height, '5'), noise(4 * 16, 5));
    if (name == "dxt1_mipmapped_cube.dds")
        return mipmapped_cube();
    if (name == "bgr24.dds")
        return bgr_dds(false, false);
    if (name == "bgra32.dds")
        return bgr_dds(true, false);
    if (name == "bgra32_opaque.dds")
        return bgr_dds(true, true);
    if (name.compare(0, 3, "bmp") == 0)
        return bmp_variant(name);
    if (name.compare(0, 3, "tga") == 0)
        return tga_variant(name);
    if (name.compare(0, 3, "png") == 0)
        return png_variant(name);
    if (name == "colour.jpg")
        return jpeg(3);
    if (name == "grey.jpg")
        return jpeg(1);
    return Bytes();
}

// Loads the saved file once per force value 0 to 4 and encodes the five results; the test relies
// on there being exactly five.
Bytes expected(RealSoil& soil, const std::string& path)
{
    std::vector<ExpectedDecode> decodes;
    for (int force = 0; force <= 4; ++force) {
        ExpectedDecode d;
        d.force = force;
        unsigned char* pixels =
            soil.load_image(path.c_str(), &d.width, &d.height, &d.channels, force);
        if (pixels == nullptr) {
            // A refusal is recorded as zeros, so nothing the library may have left in the size
            // fields reaches the file.
            d = ExpectedDecode{};
            d.force = force;
        } else {
            // The buffer has the forced number of channels per pixel, whatever count is reported;
            // only with force 0 does the reported count describe it. Forced to 4, a 7x5 picture
            // takes 140 bytes.
            const int layout = force != 0 ? force : d.channels;
            d.pixels.assign(pixels, pixels + size_t(d.width) * d.height * layout);
            soil.free_image(pixels);
        }
        decodes.push_back(std::move(d));
    }
    return encode_expected(decodes);
}

}  // namespace

// Returns 2 for wrong usage, 1 when the library cannot be loaded or a file cannot be written, and
// 0 on success. The folder must already exist.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soil_fixture_maker FOLDER\n");
        return 2;
    }
    RealSoil soil;
    if (!soil.ready()) {
        std::fprintf(stderr, "soil_fixture_maker: libSOIL.so.1 cannot be loaded\n");
        return 1;
    }
    const std::string folder = argv[1];
    for (const char* name : pictures) {
        const std::string path = folder + "/" + name;
        // The order matters: the picture must be on disk before expected() asks the library to
        // load it from that path.
        if (!save(path, picture(name)) || !save(path + ".expected", expected(soil, path))) {
            std::fprintf(stderr, "soil_fixture_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const auto& bmp : written_bmps) {
        Bytes pixels = pattern(width, height, bmp.channels);
        const std::string path = folder + "/" + bmp.name;
        // Here the library writes the fixture itself, and its bytes become what the test compares
        // with; 1 means success.
        if (soil.write_bmp(path.c_str(), width, height, bmp.channels, pixels.data()) != 1) {
            std::fprintf(stderr, "soil_fixture_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
