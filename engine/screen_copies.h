// Reads back the copies that pictures made for screens carry beside their
// rects (engine/screen_copy_layout.h) from a capture of a page shown at any
// display scaling from 1 to 2.5, smoothed or not: finds each copy's marker,
// fits the block grid across and down to the edges of its timing blocks,
// reads every block from the device pixel at its middle, and keeps a rect
// only when its check block is valid and its stored payload's checksum holds.
#pragma once

#include "engine/enlarged_rects.h"
#include "engine/rect_scanner.h"

#include <cstdint>
#include <vector>

// Appends to `list` every rect read back whole from a copy in the RGB picture
// (width x height pixels, 3 bytes each, rows top first; only read), logged as
// the scanner logs a rect, and its place to `places`; returns the list's
// size. A rect's column and row are its copy's place in the picture.
uint32_t scan_screen_copies(const uint8_t* rgb, uint32_t width, uint32_t height,
                            FoundRectList& list, std::vector<EnlargedPlace>& places);
