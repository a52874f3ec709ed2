// What hide does so that its pictures are found as they are: a picture
// smaller than the scanner looks at is padded, and a name longer than a rect
// holds is shortened where a reader would cut it.
#pragma once

#include "encoder/picture_writer.h"
#include "engine/rect_scanner.h"

#include <string>
#include <vector>

constexpr uint32_t findable_min_width = scanned_min_width;
constexpr uint32_t findable_min_height = scanned_min_height;

// Hands every picture on to `next`; one narrower than 31 or lower than 3
// pixels is first laid at the top left of a white 31 x 3 (or larger) canvas,
// its rect unchanged, so that extract finds it alone and --join still does.
struct PaddingWriter {
    PictureWriter next;
    std::vector<uint8_t> canvas;
};
PictureWriter padding_writer(PaddingWriter& state);

// The name a rect stores for `name`: itself when it fits the 42 bytes;
// otherwise cut at a UTF-8 character boundary, keeping the extension (the
// last ".xyz", up to 16 bytes) whole.
std::string name_to_store(const std::string& name);
