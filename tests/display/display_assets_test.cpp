// The committed font and logo: what the generator draws today, byte for
// byte, and what the real image library reads from them.
#include <SOIL/SOIL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/glyph_table.h"
#include "tools/display_assets/font_strip.h"
#include "tools/display_assets/logo_picture.h"

namespace {

// Reads a resource below the folder named by GRAVULON_SOURCE_DIR, or below the current folder when
// that is not set. A file that cannot be opened gives an empty vector, which then fails the
// caller's comparison or size check.
std::vector<uint8_t> read_committed(const char* name)
{
    const char* source = std::getenv("GRAVULON_SOURCE_DIR");
    const std::string path =
        std::string(source != nullptr ? source : ".") + "/app/resources/" + name;
    // Closes the file on every return; unique_ptr does not call fclose for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    std::vector<uint8_t> bytes;
    if (!file)
        return bytes;
    uint8_t buffer[4096];
    size_t got;
    // fread may return less than a full buffer at the end, so just the bytes it reports are
    // appended.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

struct Decoded {
    // channels is what SOIL reports for the file itself, while pixels always has four bytes a
    // pixel because RGBA is requested.
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;  // RGBA
};

Decoded decode_with_soil(const std::vector<uint8_t>& file)
{
    Decoded out;
    unsigned char* pixels =
        SOIL_load_image_from_memory(file.data(), static_cast<int>(file.size()), &out.width,
                                    &out.height, &out.channels, SOIL_LOAD_RGBA);
    if (pixels != nullptr) {
        out.pixels.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
        // The block belongs to SOIL and goes back through its own function after the copy.
        SOIL_free_image_data(pixels);
    }
    return out;
}

// There is no bounds check, so x and y must lie inside a decoded picture. In a 1024 wide picture,
// (0, 1) reads byte 1024 * 4 + 3 = 4099.
uint8_t alpha_at(const Decoded& picture, int x, int y)
{
    return picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4 + 3];
}

// The codes the glyph table maps to a cell of their own.
std::vector<uint8_t> drawn_codes()
{
    std::vector<uint8_t> codes;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        if (glyph_cell_column(static_cast<uint8_t>(code)) != blank_cell_column)
            codes.push_back(static_cast<uint8_t>(code));
    }
    return codes;
}

// A cell's 9 x 32 alpha values, as drawn on screen for that letter.
std::vector<uint8_t> cell_alpha(const Decoded& font, uint8_t code)
{
    std::vector<uint8_t> cell;
    const int column = glyph_cell_column(code);
    for (int y = 0; y < font_height; ++y) {
        // Values are stored row by row, so column x of row y sits at y * glyph_cell_width + x,
        // which the edge checks below rely on.
        for (int x = column; x < column + glyph_cell_width; ++x)
            cell.push_back(alpha_at(font, x, y));
    }
    return cell;
}

TEST(DisplayAssets, CommittedFilesAreWhatTheGeneratorDraws)
{
    // An exact match needs the encoders to give the same bytes on every run. After a change to the
    // drawing or encoding, the committed files must be generated again.
    EXPECT_EQ(read_committed("font.png"), encode_font_png()) << "run make_display_assets";
    EXPECT_EQ(read_committed("logo.dds"), encode_logo_dds()) << "run make_display_assets";
}

TEST(FontStrip, IsAnRgbaPngOfWhiteGlyphsOnTransparent)
{
    const Decoded font = decode_with_soil(read_committed("font.png"));
    ASSERT_EQ(font.width, 1024);
    ASSERT_EQ(font.height, 32);
    // Four channels here show that the file carries alpha itself and did not gain it from the RGBA
    // request.
    EXPECT_EQ(font.channels, 4);
    for (size_t i = 0; i < font.pixels.size(); i += 4) {
        const uint8_t alpha = font.pixels[i + 3];
        ASSERT_TRUE(alpha == 0 || alpha == 255) << "pixel " << i / 4;
        if (alpha == 255) {
            // The sum reaches 765 only when all three channels are 255. The colour under
            // transparent pixels is left unchecked.
            ASSERT_EQ(font.pixels[i] + font.pixels[i + 1] + font.pixels[i + 2], 3 * 255)
                << "pixel " << i / 4;
        }
    }
}

TEST(FontStrip, LightsOnlyTheTableCellsAndLeavesTheBlankCellEmpty)
{
    const Decoded font = decode_with_soil(read_committed("font.png"));
    ASSERT_EQ(font.width, 1024);
    // Marks columns, not cells, because neighbouring cells may share an edge column.
    std::vector<bool> in_a_cell(font_width, false);
    for (uint8_t code : drawn_codes()) {
        for (int x = 0; x < glyph_cell_width; ++x)
            in_a_cell[glyph_cell_column(code) + x] = true;
    }
    for (int x = 0; x < font_width; ++x) {
        for (int y = 0; y < font_height; ++y) {
            if (!in_a_cell[x]) {
                ASSERT_EQ(alpha_at(font, x, y), 0) << "column " << x;
            }
        }
    }
    // These nine columns are checked on their own: if a drawn cell overlapped them, the loop above
    // would skip the shared columns.
    for (int x = 942; x <= 950; ++x) {
        for (int y = 0; y < font_height; ++y)
            ASSERT_EQ(alpha_at(font, x, y), 0) << "column " << x;
    }
}

TEST(FontStrip, EveryTableCharacterHasAGlyphOfItsOwn)
{
    const Decoded font = decode_with_soil(read_committed("font.png"));
    ASSERT_EQ(font.width, 1024);
    std::set<std::vector<uint8_t>> seen;
    for (uint8_t code : drawn_codes()) {
        const std::vector<uint8_t> cell = cell_alpha(font, code);
        int lit = 0;
        // Each comparison adds 0 or 1, which counts the lit pixels among the cell's 288.
        for (uint8_t alpha : cell)
            lit += alpha != 0;
        EXPECT_GE(lit, 6) << "code " << static_cast<int>(code) << " is (nearly) empty";
        // insert reports false when an identical cell is already in the set, so two codes with the
        // same drawing fail here.
        EXPECT_TRUE(seen.insert(cell).second)
            << "code " << static_cast<int>(code) << " looks like another";
        // Cells that share an edge column with a neighbour (! and ., ù and
        // ê) keep it clear, so no letter shows a piece of the next.
        for (int y = 0; y < font_height; ++y) {
            // Columns 0 and 8 are the first and last of the nine.
            EXPECT_EQ(cell[y * glyph_cell_width], 0) << "code " << static_cast<int>(code);
            EXPECT_EQ(cell[y * glyph_cell_width + 8], 0) << "code " << static_cast<int>(code);
        }
    }
}

TEST(Logo, IsA128SquareDxt1DdsWithOneLevel)
{
    const std::vector<uint8_t> dds = read_committed("logo.dds");
    // A DDS file has 128 bytes before its data: the 4 byte magic and a 124 byte header. DXT1
    // stores 4 x 4 pixels in 8 bytes, so 128 x 128 pixels take 32 x 32 blocks, 8192 bytes, and a
    // second mip level would make the file longer.
    ASSERT_EQ(dds.size(), 128u + 32u * 32u * 8u);
    EXPECT_EQ(std::string(dds.begin(), dds.begin() + 4), "DDS ");
    EXPECT_EQ(std::string(dds.begin() + 84, dds.begin() + 88), "DXT1");
    // Joins four bytes, lowest first: 80 00 00 00 in hex reads as 128. The top byte is made
    // unsigned before its shift so that it cannot reach the sign bit of an int.
    auto u32 = [&dds](size_t at) {
        return dds[at] | dds[at + 1] << 8 | dds[at + 2] << 16 |
               static_cast<uint32_t>(dds[at + 3]) << 24;
    };
    EXPECT_EQ(u32(12), 128u);  // height
    EXPECT_EQ(u32(16), 128u);  // width
    EXPECT_EQ(u32(28), 1u);    // mip levels
}

TEST(Logo, DecodesToTheDrawnPlateWithOneBitAlpha)
{
    const Decoded logo = decode_with_soil(read_committed("logo.dds"));
    ASSERT_EQ(logo.width, 128);
    ASSERT_EQ(logo.height, 128);
    const std::vector<uint8_t> drawn = draw_logo_picture();
    long colour_error = 0;
    int opaque = 0;
    // One index serves both pictures, so the drawn picture must be RGBA with the same size and row
    // order as the decoded one.
    for (size_t i = 0; i < drawn.size(); i += 4) {
        // Alpha must match exactly, while colour may drift within the mean allowed below.
        ASSERT_EQ(logo.pixels[i + 3], drawn[i + 3]) << "pixel " << i / 4;
        // DXT1 keeps no colour for a transparent pixel, so comparing it would add meaningless
        // error.
        if (drawn[i + 3] == 0)
            continue;
        ++opaque;
        for (int c = 0; c < 3; ++c)
            colour_error += std::abs(logo.pixels[i + c] - drawn[i + c]);
    }
    // More than 12800 of the 16384 pixels must be opaque, so the mean covers most of the picture
    // and its divisor is not zero.
    EXPECT_GT(opaque, 128 * 100);
    // DXT1 keeps at most four colours per 4 x 4 block; the mean error stays small.
    EXPECT_LT(static_cast<double>(colour_error) / (3.0 * opaque), 12.0);
    // Transparent outside the plate, opaque across its middle.
    EXPECT_EQ(alpha_at(logo, 64, logo_plate_top - 1), 0);
    // The top and bottom rows both belong to the plate, and the rows just beyond them are already
    // clear.
    EXPECT_EQ(alpha_at(logo, 64, logo_plate_top), 255);
    EXPECT_EQ(alpha_at(logo, 64, logo_plate_bottom), 255);
    EXPECT_EQ(alpha_at(logo, 64, logo_plate_bottom + 1), 0);
    EXPECT_EQ(alpha_at(logo, 0, 0), 0);
}

}  // namespace
