// The page's hiding engine, called by its hiding worker: one file made into
// PNG pictures in a folder of the in-memory file system, with the check
// block and the names the tool gives them (report.pdf.png, or
// report.pdf0.png, report.pdf1.png...).
#pragma once

#include <cstdint>

// What page_hide gives besides a count of pictures (which is 1 or more).
constexpr int page_hide_not_qualified = 0;  // nothing to hide (an empty file)
constexpr int page_hide_out_of_memory = -1;
constexpr int page_hide_does_not_fit = -2;  // more parts than a part number counts
constexpr int page_hide_cannot_write = -3;  // a picture could not be written

extern "C" {

// Hides the `size` bytes at `bytes` (the caller's, only read) named `name`
// (UTF-8, its last path part, as the rects store it) into pictures of at
// most 1024 x 1024 pixels in `folder`, which exists and holds no picture of
// those names, enciphered with `password` (Windows-1252 bytes; nullptr or
// "" for none). With `for_screens` not 0, each picture also carries its
// rect's copy for scaled screens (encoder/screen_copy.h), as the tool's
// `hide --for-screens` makes them. The count of pictures, or one of the
// results above.
int page_hide(const char* name, const uint8_t* bytes, uint32_t size, const char* password,
              const char* folder, int for_screens);
}
