// The texture calls in a real OpenGL context (Wine, Xvfb, Mesa): what goes
// up is read back with glGetTexImage and compared with what the flags ask
// for: flipped rows, NTSC-safe colours, DXT1/DXT5 blocks, a reused name
// refilled, DDS files uploaded as they are, and the failures.
#include "platform/soil/SOIL.h"
#include "platform/soil/dxt_blocks.h"
#include "platform/soil/dxt_encoder.h"
#include "platform/soil/texture_pixels.h"
#include "tests/soil/dds_builder.h"
#include "tests/soil/fixture_paths.h"
#include "tests/soil/fixture_pictures.h"
#include "tests/soil/hidden_gl_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using soil_fixtures::pattern;

constexpr GLenum gl_texture_compressed = 0x86A1;
constexpr GLenum gl_rgb_s3tc_dxt1 = 0x83F0;
constexpr GLenum gl_rgba_s3tc_dxt1 = 0x83F1;
constexpr GLenum gl_rgba_s3tc_dxt5 = 0x83F3;
constexpr GLenum gl_clamp_to_edge = 0x812F;

// Level 0 of a texture as the driver reports it. The pixels have no row padding and use the
// channel count given to read_back, not the one the texture is stored with.
struct TextureImage {
    int width = 0;
    int height = 0;
    GLint internal_format = 0;
    GLint compressed = 0;
    Bytes pixels;
};

// One and two channels are read as luminance, matching the grey pictures that went up. Any other
// count than 1 to 3 is taken as RGBA.
GLenum format_of(int channels)
{
    switch (channels) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
    }
}

// Leaves the texture bound, and callers rely on that when they query its filter, wrap mode or
// other levels afterwards. For a compressed texture GL does the decoding.
TextureImage read_back(GLuint id, int channels)
{
    TextureImage t;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &t.internal_format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, gl_texture_compressed, &t.compressed);
    // glGetTexImage writes without knowing the buffer's length, so the size must be queried and
    // the buffer allocated first.
    t.pixels.assign(size_t(t.width) * size_t(t.height) * size_t(channels), 0);
    // The default alignment of 4 would pad rows: those of a 3 x 2 RGB picture would take 12 bytes
    // instead of 9 and the second would land in the wrong place.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format_of(channels), GL_UNSIGNED_BYTE, t.pixels.data());
    return t;
}

bool has_s3tc()
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null list counts as having no S3TC, and must be caught before the string is built from it.
    return list != nullptr &&
           std::string(list).find("GL_EXT_texture_compression_s3tc") != std::string::npos;
}

// Works out the expected result of SOIL_FLAG_INVERT_Y on its own, without calling the library.
// Rows must be packed without padding.
Bytes flipped(const Bytes& pixels, int width, int height, int channels)
{
    Bytes out(pixels.size());
    const size_t row = size_t(width) * size_t(channels);
    // Output row y is input row height - 1 - y, so for 6 rows, row 0 comes from row 5.
    for (int y = 0; y < height; ++y)
        std::copy(pixels.begin() + long(row * size_t(height - 1 - y)),
                  pixels.begin() + long(row * size_t(height - y)),
                  out.begin() + long(row * size_t(y)));
    return out;
}

// Takes the pixels by value, so the caller's picture stays as it was for later comparisons.
Bytes ntsc_safe(Bytes pixels, int channels)
{
    const auto& table = soil_standin::ntsc_safe_table();
    // The number of leading bytes in a pixel that are colour: 3 of 4, 1 of 2, and all of them when
    // there is no alpha.
    const int colours = channels == 4 ? 3 : channels == 2 ? 1 : channels;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (int(i % size_t(channels)) < colours)
            pixels[i] = table[pixels[i]];
    return pixels;
}

// What a GL reading our own DXT blocks back should see, as RGBA.
Bytes dxt_round_trip(const Bytes& pixels, int width, int height, int channels)
{
    // No flags here, so the caller has to pass pixels that are already flipped and
    // colour-corrected.
    const auto source = soil_standin::describe_source(pixels.data(), width, height, channels, 0);
    Bytes blocks;
    EXPECT_TRUE(soil_standin::compress_to_dxt(source, blocks));
    Bytes rgba(size_t(width) * size_t(height) * 4);
    // Rounds up to whole blocks: a width of 13 needs 4.
    const int across = (width + 3) / 4;
    // Odd channel counts have no alpha and become 8-byte DXT1 blocks. Even ones become 16-byte
    // DXT5 blocks.
    const size_t block_bytes = (channels & 1) != 0 ? 8 : 16;
    for (size_t b = 0; b * block_bytes < blocks.size(); ++b) {
        uint8_t texels[64];
        if (block_bytes == 8)
            soil_standin::decode_dxt1_block(&blocks[b * 8], texels);
        else
            soil_standin::decode_dxt5_block(&blocks[b * 16], texels);
        for (int i = 0; i < 16; ++i) {
            // Blocks run left to right, then down. With 4 across, block 5 starts at (4, 4), and
            // its texel 6 lies at (6, 5).
            const int x = int(b % size_t(across)) * 4 + (i & 3),
                      y = int(b / size_t(across)) * 4 + (i >> 2);
            // Padding texels of edge blocks fall outside the picture and are dropped. At width 13
            // the last block of a row keeps only its first column.
            if (x < width && y < height)
                std::copy(texels + 4 * i, texels + 4 * i + 4,
                          rgba.begin() + long((size_t(y) * width + x) * 4));
        }
    }
    return rgba;
}

// Reports the largest difference once instead of one failure per byte. A failed size check leaves
// only this helper, so the calling test goes on.
void expect_close(const Bytes& got, const Bytes& want, int tolerance)
{
    ASSERT_EQ(got.size(), want.size());
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i)
        worst = std::max(worst, std::abs(int(got[i]) - int(want[i])));
    EXPECT_LE(worst, tolerance);
}

// GoogleTest builds a new fixture for each test, so no test inherits textures bound or state set
// through another test's window object.
class Texture : public ::testing::Test {
protected:
    // The window is opened while the fixture is constructed, before this runs. A fatal failure
    // here keeps the test body from calling GL without a context.
    void SetUp() override { ASSERT_TRUE(gl_.ready()) << "no OpenGL context"; }
    HiddenGlWindow gl_;
};

struct PlainCase {
    const char* name;
    int channels;
    unsigned int flags;
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second Test base
// beside the one from Texture.
class PlainUpload : public Texture, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainUpload, ReadsBackTheTransformedPixels)
{
    const PlainCase& c = GetParam();
    const int w = soil_fixtures::width, h = soil_fixtures::height;
    const Bytes pixels = pattern(w, h, c.channels);
    // A reuse name of 0 asks for a new texture.
    const GLuint id = SOIL_create_OGL_texture(pixels.data(), w, h, c.channels, 0, c.flags);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    EXPECT_STREQ(SOIL_last_result(), "Image loaded as an OpenGL texture");
    Bytes want = pixels;
    // The order of these two steps does not matter, as one moves whole rows and the other maps
    // single bytes.
    if ((c.flags & SOIL_FLAG_INVERT_Y) != 0)
        want = flipped(want, w, h, c.channels);
    if ((c.flags & SOIL_FLAG_NTSC_SAFE_RGB) != 0)
        want = ntsc_safe(want, c.channels);
    const TextureImage t = read_back(id, c.channels);
    EXPECT_EQ(t.width, w);
    EXPECT_EQ(t.height, h);
    EXPECT_EQ(t.compressed, 0);
    // Nothing was compressed, so the bytes must match exactly, including rows whose length is no
    // multiple of 4.
    EXPECT_EQ(t.pixels, want);
    GLint filter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap,
              (c.flags & SOIL_FLAG_TEXTURE_REPEATS) != 0 ? GL_REPEAT : GLint(gl_clamp_to_edge));
    // Uploading again under the same name must hand that name back, not a new one.
    EXPECT_EQ(SOIL_create_OGL_texture(pixels.data(), w, h, c.channels, id, c.flags), id);
    // Compared with a freshly made pattern, since the library has had a pointer to this buffer in
    // both uploads.
    EXPECT_EQ(std::vector<uint8_t>(pixels), pattern(w, h, c.channels))
        << "the caller's pixels changed";
    glDeleteTextures(1, &id);
}

INSTANTIATE_TEST_SUITE_P(Flags, PlainUpload,
                         ::testing::Values(PlainCase{"grey", 1, 0},
                                           PlainCase{"grey_alpha_flipped", 2, SOIL_FLAG_INVERT_Y},
                                           PlainCase{"rgb_odd_width_rows", 3, 0},
                                           PlainCase{"rgb_flipped", 3, SOIL_FLAG_INVERT_Y},
                                           PlainCase{"rgb_ntsc_safe", 3, SOIL_FLAG_NTSC_SAFE_RGB},
                                           PlainCase{"rgba_ntsc_keeps_alpha", 4,
                                                     SOIL_FLAG_NTSC_SAFE_RGB | SOIL_FLAG_INVERT_Y},
                                           PlainCase{"rgba_repeats", 4, SOIL_FLAG_TEXTURE_REPEATS}),
                         [](const ::testing::TestParamInfo<PlainCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so a new case must keep to them.
                             return std::string(info.param.name);
                         });

// The internal format is the one expected from the driver, and depends only on whether the channel
// count includes alpha.
struct DxtCase {
    const char* name;
    int channels;
    GLint internal_format;
};

void PrintTo(const DxtCase& c, std::ostream* os) { *os << c.name; }

class CompressedUpload : public Texture, public ::testing::WithParamInterface<DxtCase> {};

// Flags 176, as the program makes its background pictures.
TEST_P(CompressedUpload, HoldsTheCompressedTransformedPixels)
{
    if (!has_s3tc())
        GTEST_SKIP() << "the context has no S3TC";
    const DxtCase& c = GetParam();
    // Neither side is a multiple of 4, so the 4 x 2 blocks cover 16 x 8 pixels while the texture
    // must still report 13 x 6.
    const int w = 13, h = 6;
    const Bytes pixels = pattern(w, h, c.channels);
    const unsigned int flags =
        SOIL_FLAG_INVERT_Y | SOIL_FLAG_COMPRESS_TO_DXT | SOIL_FLAG_NTSC_SAFE_RGB;
    const GLuint id = SOIL_create_OGL_texture(pixels.data(), w, h, c.channels, 0, flags);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    // Read as RGBA whatever was uploaded, because dxt_round_trip also yields four channels.
    const TextureImage t = read_back(id, 4);
    EXPECT_EQ(t.width, w);
    EXPECT_EQ(t.height, h);
    EXPECT_EQ(t.compressed, GL_TRUE);
    EXPECT_EQ(t.internal_format, c.internal_format);
    // The transformation has to come before the compression. Flipping 6 rows puts rows 5 to 2 in
    // the first blocks and 1 to 0 in the last, so other pixels share a block and its colours.
    const Bytes transformed = ntsc_safe(flipped(pixels, w, h, c.channels), c.channels);
    // The small tolerance leaves room for a driver that rounds blended block colours differently
    // from our decoder.
    expect_close(t.pixels, dxt_round_trip(transformed, w, h, c.channels), 2);
    glDeleteTextures(1, &id);
}

INSTANTIATE_TEST_SUITE_P(Channels, CompressedUpload,
                         ::testing::Values(DxtCase{"grey_as_dxt1", 1, gl_rgb_s3tc_dxt1},
                                           DxtCase{"grey_alpha_as_dxt5", 2, gl_rgba_s3tc_dxt5},
                                           DxtCase{"rgb_as_dxt1", 3, gl_rgb_s3tc_dxt1},
                                           DxtCase{"rgba_as_dxt5", 4, gl_rgba_s3tc_dxt5}),
                         [](const ::testing::TestParamInfo<DxtCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Texture, ReusedNameIsRefilledWithTheNewPicture)
{
    const Bytes first = pattern(4, 4, 3);
    const GLuint id = SOIL_create_OGL_texture(first.data(), 4, 4, 3, SOIL_CREATE_NEW_ID, 0);
    ASSERT_NE(id, 0u);
    // Both the size and the channel count differ from the first picture, so a refill that kept the
    // old 4 x 4 storage would show.
    const Bytes second = pattern(9, 3, 4);
    EXPECT_EQ(SOIL_create_OGL_texture(second.data(), 9, 3, 4, id, 0), id);
    const TextureImage t = read_back(id, 4);
    EXPECT_EQ(t.width, 9);
    EXPECT_EQ(t.height, 3);
    EXPECT_EQ(t.pixels, second);
    glDeleteTextures(1, &id);
}

TEST_F(Texture, PictureFileBecomesAFlippedTexture)
{
    const std::string path = soil_fixtures::fixture_path("colour_alpha.png");
    const GLuint id = SOIL_load_OGL_texture(path.c_str(), SOIL_LOAD_RGBA, 0, SOIL_FLAG_INVERT_Y);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    const TextureImage t = read_back(id, 4);
    // Holds only as long as the PNG fixture contains the same picture that pattern makes for four
    // channels.
    EXPECT_EQ(t.pixels, flipped(pattern(soil_fixtures::width, soil_fixtures::height, 4),
                                soil_fixtures::width, soil_fixtures::height, 4));
    glDeleteTextures(1, &id);
}

// Flags 48 on a DXT1 logo with one-bit transparency, as the scene loads it:
// decoded, flipped and compressed again, as DXT5 since it has alpha.
TEST_F(Texture, DxtLogoFromMemoryKeepsItsTransparency)
{
    if (!has_s3tc())
        GTEST_SKIP() << "the context has no S3TC";
    Bytes file;
    ASSERT_TRUE(soil_fixtures::read_bytes(soil_fixtures::fixture_path("dxt1.dds"), file));
    const GLuint id = SOIL_load_OGL_texture_from_memory(
        file.data(), int(file.size()), SOIL_LOAD_AUTO, SOIL_CREATE_NEW_ID,
        SOIL_FLAG_INVERT_Y | SOIL_FLAG_COMPRESS_TO_DXT);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    int w = 0, h = 0, c = 0;
    // The expected pixels come from the same file through the plain loader, with four channels
    // forced by the last argument.
    unsigned char* decoded =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &c, 4);
    ASSERT_NE(decoded, nullptr);
    // The pixels are copied before the loader's buffer is released below.
    const Bytes want = flipped(Bytes(decoded, decoded + w * h * 4), w, h, 4);
    SOIL_free_image_data(decoded);
    const TextureImage t = read_back(id, 4);
    EXPECT_EQ(t.internal_format, GLint(gl_rgba_s3tc_dxt5));
    expect_close(t.pixels, dxt_round_trip(want, w, h, 4), 2);
    // Alpha has to match exactly, unlike the colours: it is either 0 or 255 here, and DXT5 stores
    // its two alpha endpoints as whole bytes.
    for (size_t i = 3; i < want.size(); i += 4)
        EXPECT_EQ(t.pixels[i], want[i]) << "alpha of texel " << i / 4;
    glDeleteTextures(1, &id);
}

TEST_F(Texture, DdsGoesUpAsItIsWhenAskedDirectly)
{
    if (!has_s3tc())
        GTEST_SKIP() << "the context has no S3TC";
    dds_builder::Header header = dds_builder::dxt(8, 8, '1');
    header.caps1 |= 0x400000;
    // Four levels, 8, 4, 2 and 1 pixels wide.
    header.mip_count = 4;
    // The first level is 2 x 2 blocks of 8 bytes. Each smaller level still takes one whole block,
    // which makes 56 bytes in all.
    const Bytes data = dds_builder::noise(32 + 8 + 8 + 8, 9);
    const Bytes file = dds_builder::file(header, data);
    const GLuint id = SOIL_load_OGL_texture_from_memory(
        file.data(), int(file.size()), 0, 0, SOIL_FLAG_DDS_LOAD_DIRECT | SOIL_FLAG_INVERT_Y);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    // This text tells the direct upload from the decoding path, which reports "Image loaded as an
    // OpenGL texture".
    EXPECT_STREQ(SOIL_last_result(), "DDS file loaded");
    const TextureImage t = read_back(id, 4);
    // The file's DXT1 goes up in the variant with alpha, whereas pictures compressed from RGB use
    // the one without.
    EXPECT_EQ(t.internal_format, GLint(gl_rgba_s3tc_dxt1));
    int w = 0, h = 0, c = 0;
    unsigned char* decoded =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &c, 4);
    ASSERT_NE(decoded, nullptr);
    expect_close(t.pixels, Bytes(decoded, decoded + 8 * 8 * 4), 2);  // not flipped: as it is
    SOIL_free_image_data(decoded);
    GLint level3_width = 0, min_filter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &level3_width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    // Level 3 is 8 halved three times. A width of 1 shows that the last level of the chain
    // arrived, which the mipmap filter needs to be usable.
    EXPECT_EQ(level3_width, 1);
    EXPECT_EQ(min_filter, GL_LINEAR_MIPMAP_LINEAR);
    glDeleteTextures(1, &id);
}

// A chain whose lower levels are missing cannot go up as it is; the
// original library then decodes the first level, and so does the stand-in.
TEST_F(Texture, DirectDdsWithMissingLevelsFallsBackToDecoding)
{
    dds_builder::Header header = dds_builder::dxt(8, 8, '1');
    header.caps1 |= 0x400000;
    header.mip_count = 4;
    // The header still promises four levels, 56 bytes, but only the first two follow, 40 bytes.
    const Bytes file = dds_builder::file(header, dds_builder::noise(32 + 8, 9));
    const GLuint id = SOIL_load_OGL_texture_from_memory(file.data(), int(file.size()), 4, 0,
                                                        SOIL_FLAG_DDS_LOAD_DIRECT);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    EXPECT_STREQ(SOIL_last_result(), "Image loaded as an OpenGL texture");
    const TextureImage t = read_back(id, 4);
    EXPECT_EQ(t.compressed, 0);
    int w = 0, h = 0, c = 0;
    unsigned char* decoded =
        SOIL_load_image_from_memory(file.data(), int(file.size()), &w, &h, &c, 4);
    ASSERT_NE(decoded, nullptr);
    // Exact equality is right here, because the decoded level went up as plain pixels and was not
    // compressed again.
    EXPECT_EQ(t.pixels, Bytes(decoded, decoded + 8 * 8 * 4));
    SOIL_free_image_data(decoded);
    glDeleteTextures(1, &id);
}

TEST_F(Texture, UncompressedDdsGoesUpDirectlyAsRgb)
{
    Bytes bgr = pattern(3, 2, 3);
    // The file holds blue first, so red and blue trade places here and the texture should read
    // back as the original pattern.
    for (size_t i = 0; i < bgr.size(); i += 3)
        std::swap(bgr[i], bgr[i + 2]);
    const Bytes file = dds_builder::file(dds_builder::bgr(3, 2, false), bgr);
    const GLuint id = SOIL_load_OGL_texture_from_memory(file.data(), int(file.size()), 0, 0,
                                                        SOIL_FLAG_DDS_LOAD_DIRECT);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    EXPECT_EQ(read_back(id, 3).pixels, pattern(3, 2, 3));
    glDeleteTextures(1, &id);
}

TEST_F(Texture, CubeMapDdsFallsBackToTheStackedFaces)
{
    Bytes file;
    ASSERT_TRUE(
        soil_fixtures::read_bytes(soil_fixtures::fixture_path("dxt1_mipmapped_cube.dds"), file));
    const GLuint id = SOIL_load_OGL_texture_from_memory(file.data(), int(file.size()), 4, 0,
                                                        SOIL_FLAG_DDS_LOAD_DIRECT);
    ASSERT_NE(id, 0u) << SOIL_last_result();
    const TextureImage t = read_back(id, 4);
    EXPECT_EQ(t.width, 8);
    // Six faces of 8 x 8, one below the other. The height of 48 is kept although it is no power of
    // two.
    EXPECT_EQ(t.height, 48);
    glDeleteTextures(1, &id);
}

// The data pointer is borrowed, so whatever it points to must live until the tests have run.
struct FailureCase {
    const char* name;
    const unsigned char* data;
    int width, height, channels;
    unsigned int flags;
    const char* reason;
};

// Kept at namespace scope because the cases below store only its address, which a local vector
// would leave dangling.
const Bytes some_pixels = pattern(4, 4, 4);

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RefusedTexture : public Texture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RefusedTexture, ReturnsNoNameAndSaysWhy)
{
    const FailureCase& c = GetParam();
    EXPECT_EQ(SOIL_create_OGL_texture(c.data, c.width, c.height, c.channels, 0, c.flags), 0u);
    EXPECT_STREQ(SOIL_last_result(), c.reason);
}

const char* const invalid = "Invalid image data for an OpenGL texture";
// The vector holds just 64 bytes, so the bad sizes must be refused before any pixel is read. 65536
// x 65536 x 4 is 2 to the power 34, too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedTexture,
    ::testing::Values(
        FailureCase{"no_pixels", nullptr, 4, 4, 4, 0, invalid},
        FailureCase{"no_width", some_pixels.data(), 0, 4, 4, 0, invalid},
        FailureCase{"five_channels", some_pixels.data(), 4, 4, 5, 0, invalid},
        FailureCase{"size_overflows", some_pixels.data(), 65536, 65536, 4, 0, invalid},
        FailureCase{"mipmaps_asked", some_pixels.data(), 4, 4, 4, SOIL_FLAG_MIPMAPS,
                    "Texture flag not supported (mipmaps, CoCg_Y or texture rectangle)"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Texture, WithoutAContextNoNameIsMade)
{
    // SetUp has already made the context current, so it must be let go again to reach this
    // failure.
    HiddenGlWindow::release_current();
    EXPECT_EQ(SOIL_create_OGL_texture(some_pixels.data(), 4, 4, 4, 0, SOIL_FLAG_COMPRESS_TO_DXT),
              0u);
    EXPECT_STREQ(SOIL_last_result(),
                 "Failed to generate an OpenGL texture name; missing OpenGL context?");
    // Puts the context back before the fixture is torn down. The checks above are EXPECTs, so a
    // failure there cannot skip this line.
    gl_.make_current();
}

TEST_F(Texture, UnreadableFilesGiveNoName)
{
    // The temporary path string lives until the whole call has returned, so its c_str() stays
    // valid. The flags 176 are those CompressedUpload spells out by name.
    EXPECT_EQ(SOIL_load_OGL_texture(soil_fixtures::fixture_path("none.png").c_str(), 4, 0, 176),
              0u);
    EXPECT_STREQ(SOIL_last_result(), "can't fopen");
    static const unsigned char text[] = "plain text";
    EXPECT_EQ(SOIL_load_OGL_texture_from_memory(text, int(sizeof text), 0, 0, 48), 0u);
    // Both reasons come from reading the picture, not from the upload, so the loader's message
    // must reach the caller unreplaced.
    EXPECT_STREQ(SOIL_last_result(), "unknown image type");
}

}  // namespace
