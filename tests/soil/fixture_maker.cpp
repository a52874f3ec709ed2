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

void collect(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool save(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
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
        int c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
        if (c0 == c1) c1 = c0 == 0 ? 1 : c0 - 1;
        if (c0 < c1) std::swap(c0, c1);
        block[0] = uint8_t(c0); block[1] = uint8_t(c0 >> 8);
        block[2] = uint8_t(c1); block[3] = uint8_t(c1 >> 8);
    }
    return data;
}

Bytes mipmapped_cube()
{
    auto h = dds_builder::dxt(8, 8, '1');
    h.flags |= 0x20000;             // DDSD_MIPMAPCOUNT
    h.mip_count = 4;                // 8x8, 4x4, 2x2, 1x1
    h.caps1 |= 0x8 | 0x400000;      // DDSCAPS_COMPLEX, DDSCAPS_MIPMAP
    h.caps2 = 0x200 | 0xFC00;       // cube map with all six faces
    return dds_builder::file(h, dds_builder::noise(6 * (32 + 8 + 8 + 8), 6));
}

Bytes bgr_dds(bool alpha, bool opaque)
{
    const int channels = alpha ? 4 : 3;
    Bytes pixels = pattern(width, height, channels);
    for (size_t i = 0; i < pixels.size(); i += size_t(channels)) {
        std::swap(pixels[i], pixels[i + 2]);
        if (alpha && opaque) pixels[i + 3] = 255;
    }
    return dds_builder::file(dds_builder::bgr(width, height, alpha), pixels);
}

Bytes picture(const std::string& name)
{
    using dds_builder::dxt;
    using dds_builder::file;
    using dds_builder::noise;
    if (name == "colour.bmp") return bmp();
    if (name == "colour.png") return png(3);
    if (name == "grey.png") return png(1);
    if (name == "grey_alpha.png") return png(2);
    if (name == "colour_alpha.png") return png(4);
    if (name == "colour.tga") return tga(3, false);
    if (name == "colour_alpha_rle.tga") return tga(4, true);
    if (name == "grey.tga") return tga(1, false);
    if (name == "dxt1.dds") return file(dxt(width, height, '1'), noise(4 * 8, 1));
    if (name == "dxt1_opaque.dds") return file(dxt(width, height, '1'), opaque_dxt1_blocks(4, 2));
    if (name == "dxt3.dds") return file(dxt(width, height, '3'), noise(4 * 16, 3));
    if (name == "dxt5.dds") return file(dxt(width, height, '5'), noise(4 * 16, 5));
    if (name == "dxt1_mipmapped_cube.dds") return mipmapped_cube();
    if (name == "bgr24.dds") return bgr_dds(false, false);
    if (name == "bgra32.dds") return bgr_dds(true, false);
    if (name == "bgra32_opaque.dds") return bgr_dds(true, true);
    return Bytes();
}

Bytes expected(RealSoil& soil, const std::string& path)
{
    std::vector<ExpectedDecode> decodes;
    for (int force = 0; force <= 4; ++force) {
        ExpectedDecode d;
        d.force = force;
        unsigned char* pixels = soil.load_image(path.c_str(), &d.width, &d.height, &d.channels, force);
        if (pixels == nullptr) {
            d = ExpectedDecode{};
            d.force = force;
        } else {
            const int layout = force != 0 ? force : d.channels;
            d.pixels.assign(pixels, pixels + size_t(d.width) * d.height * layout);
            soil.free_image(pixels);
        }
        decodes.push_back(std::move(d));
    }
    return encode_expected(decodes);
}

}  // namespace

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
        if (!save(path, picture(name)) || !save(path + ".expected", expected(soil, path))) {
            std::fprintf(stderr, "soil_fixture_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (const auto& bmp : written_bmps) {
        Bytes pixels = pattern(width, height, bmp.channels);
        const std::string path = folder + "/" + bmp.name;
        if (soil.write_bmp(path.c_str(), width, height, bmp.channels, pixels.data()) != 1) {
            std::fprintf(stderr, "soil_fixture_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
