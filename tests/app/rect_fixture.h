// Test pictures: an RGB buffer of asymmetric noise into which rects are laid
// as the hiding side lays them (an 80-byte little-endian header, the payload
// at offset 80, 0xFF filler), and writers of the picture file formats the
// program is offered (BMP, PNG, TGA, DDS).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top first, 3 bytes a pixel
};

// Noise that differs from row to row and from channel to channel, so that a
// row or channel swap shows; it never starts a pixel with 0xFF.
TestPicture noise_picture(int width, int height, uint32_t seed);

constexpr uint16_t flag_crypted = 0x0004;
constexpr uint16_t flag_version_1 = 0x1000;

struct PlantedRect {
    int x = 0;
    int y = 0;
    int width = 0;  // pixels; at least 27 so the header fits in the top row
    int height = 0;
    std::string name;
    std::vector<uint8_t> payload;  // as stored (already enciphered for CRYPTED)
    uint16_t flags = flag_version_1;
};

// Lays the rect's byte stream over the picture's pixels.
void lay_rect(TestPicture& picture, const PlantedRect& rect);

// The smallest rect of the given width that holds the header and `payload_size` bytes.
int rect_height_for(int rect_width, size_t payload_size);

std::vector<uint8_t> text_bytes(const std::string& text);

// Encoded files; alpha (when asked) falls from 255 to 64 across each row, grey
// is the mean of the three channels.
std::vector<uint8_t> bmp_file(const TestPicture& p);
std::vector<uint8_t> png_file(const TestPicture& p, bool with_alpha);
std::vector<uint8_t> grey_png_file(const TestPicture& p, bool with_alpha);
std::vector<uint8_t> tga_file(const TestPicture& p);
std::vector<uint8_t> dds_file(const TestPicture& p);  // uncompressed 24-bit, masks
