// One rect taken out of a picture (or built by the hiding engine): its header,
// its own copy of the rect's byte stream, its names, and where it lay in the
// picture. Decoding steps change `header` and `bytes` in place; they never
// change the stored name, so the names worked out when the rect was found
// hold throughout.
#pragma once

#include "engine/output_name.h"
#include "engine/rect_header.h"

#include <cstdint>
#include <vector>

struct FoundRect {
    RectHeader header;           // as read, flags not normalised until write-back
    std::vector<uint8_t> bytes;  // rect_width * rect_height * 3 bytes; empty = no buffer
    uint32_t column = 0;         // byte column of the first byte: 3 * pixel column
    uint32_t row = 0;            // picture row of the rect's top row
    RectNames names;             // rect_names(header), set by whoever made the rect
};

// Normalises the header's flags and copies the 80-byte header over the first
// 80 bytes of the rect's buffer. A rect without a buffer is left untouched.
void write_back_header(FoundRect& rect);
