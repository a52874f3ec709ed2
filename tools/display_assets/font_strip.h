// The scroller font, resource 1002: a 1024 x 32 RGBA strip of white glyphs
// on transparent white, each inside the 9-pixel cell the glyph table gives.
// Pixels are 4 bytes (red, green, blue, alpha), rows from the top.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> draw_font_strip();

// The strip as a PNG file (8-bit RGBA), the same bytes on every run.
std::vector<uint8_t> encode_font_png();
