/*
 * Checks the icon painter at three levels: the finished files against the committed ones, the
 * container and PNG header fields, and the painted pixels. Each test but the last walks
 * icon_pictures(), so a new icon is covered without further code. The first needs
 * GRAVULON_SOURCE_DIR in the environment to find the committed files.
 */
#include "tests/support/file_bytes.h"
#include "tools/icon_painter/icon_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is widened to unsigned first, since shifting a promoted int by 24 could reach
    // its sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(IconPainter, ReproducesTheCommittedIconsByteForByte)
{
    const char* source = std::getenv("GRAVULON_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const IconPicture& icon : icon_pictures()) {
        const std::string path = std::string(source) + "/app/resources/icons/" + icon.file_name;
        // A missing file reads as no bytes and so fails here with the same advice; EXPECT lets the
        // remaining icons be compared too.
        EXPECT_EQ(read_file_or_empty(path), icon_file_bytes(icon))
            << path << " is out of date: cmake --build build/native --target regenerate_icons";
    }
}

TEST(IconPainter, EachIconIsOnePng32BitImageOfItsSize)
{
    for (const IconPicture& icon : icon_pictures()) {
        const std::vector<uint8_t> ico = icon_file_bytes(icon);
        // 22 bytes are the icon header (6) and its one directory entry (16); 33 are the PNG
        // signature (8) and the whole IHDR chunk (25). ASSERT stops here because the fixed offsets
        // below would otherwise read past the end.
        ASSERT_GT(ico.size(), 22u + 33u) << icon.file_name;
        EXPECT_EQ(ico[2] | ico[3] << 8, 1) << "type icon";
        EXPECT_EQ(ico[4] | ico[5] << 8, 1) << "one image";
        EXPECT_EQ(ico[6], icon.width);
        EXPECT_EQ(ico[7], icon.height);
        EXPECT_EQ(ico[12] | ico[13] << 8, 32) << "bits per pixel";
        EXPECT_EQ(u32_at(ico, 14), ico.size() - 22);
        EXPECT_EQ(u32_at(ico, 18), 22u);
        const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(png_signature, png_signature + 8, ico.begin() + 22))
            << icon.file_name;
        // IHDR: width and height big-endian at 16 and 20, bit depth 8, colour type 6 (RGBA).
        const size_t ihdr = 22 + 8 + 8;
        auto be32 = [&](size_t at) {
            return static_cast<uint32_t>(ico[at]) << 24 | ico[at + 1] << 16 | ico[at + 2] << 8 |
                   ico[at + 3];
        };
        EXPECT_EQ(be32(ihdr), static_cast<uint32_t>(icon.width));
        EXPECT_EQ(be32(ihdr + 4), static_cast<uint32_t>(icon.height));
        EXPECT_EQ(ico[ihdr + 8], 8);
        EXPECT_EQ(ico[ihdr + 9], 6);
    }
}

TEST(IconPainter, PicturesAreNeitherEmptyNorFullyOpaqueSquares)
{
    for (const IconPicture& icon : icon_pictures()) {
        const std::vector<uint8_t> rgba = paint_icon(icon);
        size_t opaque = 0;
        // Alpha is the fourth byte of each pixel. A 32 by 32 picture has 1024 pixels and needs at
        // least 257 opaque ones.
        for (size_t i = 3; i < rgba.size(); i += 4)
            opaque += rgba[i] == 255;
        const size_t pixels = rgba.size() / 4;
        EXPECT_GT(opaque, pixels / 4) << icon.file_name;
        // The question mark sits on a full blue square; the rest have a transparent surround.
        if (icon.id != 5) {
            EXPECT_LT(opaque, pixels) << icon.file_name;
        }
    }
}

TEST(IconPainter, BothChipIconsShowTheSamePicture)
{
    const auto& icons = icon_pictures();
    EXPECT_EQ(paint_icon(icons[0]), paint_icon(icons[1]));
}

}  // namespace
