// Writes an .ico file that holds one 32-bit image stored as PNG (the form
// Windows Vista and later, and Wine, read). All fields little-endian.
#pragma once

#include <cstdint>
#include <vector>

// PNG bytes of an RGBA picture (rows top first, 4 bytes a pixel).
std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba);

// The .ico file: 6-byte directory header, one 16-byte entry, the PNG.
// Width and height are 1 to 256.
std::vector<uint8_t> ico_with_png(int width, int height, const std::vector<uint8_t>& rgba);
