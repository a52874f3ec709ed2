// The logo, resource 1001: a 128 x 128 plate with the makers' name "ZED
// KR404", opaque inside its rounded edge and fully transparent outside.
// Pixels are RGBA, 4 bytes each, rows from the top.
#pragma once

#include <cstdint>
#include <vector>

constexpr int logo_size = 128;
// The plate's extent (inclusive pixel rows and columns, from the top left).
constexpr int logo_plate_top = 10;
constexpr int logo_plate_bottom = 117;
constexpr int logo_plate_left = 2;
constexpr int logo_plate_right = 125;

std::vector<uint8_t> draw_logo_picture();

// The logo as a DDS file: DXT1, one mip level, one-bit transparency.
std::vector<uint8_t> encode_logo_dds();
