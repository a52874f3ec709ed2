// The grain shown as background until a picture is loaded: 16 x 8 luminance
// bytes, rows of 16 from the first, drawn from the C runtime's rand().
#pragma once

#include <cstdint>
#include <vector>

constexpr int noise_width = 16;
constexpr int noise_height = 8;

// low + (rand() mod (high - low)): low up to but not including high; high
// must be greater than low.
int32_t random_int(int32_t low, int32_t high);

// 128 bytes, each random_int(170, 255): 170 to 254, so the grain stays light.
std::vector<uint8_t> make_noise_bytes();
