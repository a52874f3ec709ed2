// The copy of a rect that pictures made for screens carry beside it (written
// by encoder/screen_copy.h, read by engine/screen_copies.h; the layout is
// documented in engine/FORMAT.md). The copy is drawn in blocks of 2 x 2
// equal pixels, so that a capture at any scale of 1 or more, smoothed by a
// two-tap filter, still has a device pixel inside every block that shows its
// colour. In blocks, a copy of a W x H rect is (W + 1) x (H + 1):
// - block (0, 0) to (3, 0): the marker, four colours of its own;
// - blocks (4 .. W, 0): black and white in turn, black first: the timing row;
// - blocks (0, 1 .. H): black and white in turn, black first: the timing column;
// - block (1 + x, 1 + y): pixel (x, y) of the rect.
// Readers of the format as it was see no magic in it (every byte of the
// rect's stream appears twice in a row) and read the rect beside it.
#pragma once

#include <array>
#include <cstdint>

constexpr uint32_t screen_block = 2;  // picture pixels per block, across and down
constexpr uint32_t screen_marker_blocks = 4;
constexpr std::array<std::array<uint8_t, 3>, screen_marker_blocks> screen_marker = {{
    {0x00, 0xFF, 0x00},
    {0xFF, 0x00, 0xFF},
    {0x00, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00},
}};
// White picture pixels between the rect's picture and the copy.
constexpr uint32_t screen_copy_gap = 2;

// The colour of timing block `i` (counted from 0 along its row or column).
constexpr uint8_t timing_level(uint32_t i) { return i % 2 == 0 ? 0x00 : 0xFF; }
