// Encoders for the generated display assets: PNG through stb_image_write
// and DDS with DXT1 blocks of our own. Input pixels are RGBA, 4 bytes each,
// rows from the top. Both give the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> encode_png_rgba(const std::vector<uint8_t>& rgba, int width, int height);

// One mip level, DXT1 with one-bit alpha: a pixel with alpha below 128 is
// transparent. width and height are multiples of 4.
std::vector<uint8_t> encode_dds_dxt1(const std::vector<uint8_t>& rgba, int width, int height);

// Writes bytes to path (binary); false when the file cannot be written whole.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
