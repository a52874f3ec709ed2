// Lays one analysed payload out as a rect that is a whole picture of its own:
// the smallest reasonable width x height (pixels, 3 bytes each) within the
// caller's maxima, the 80-byte header, the payload at byte 80 and white (0xFF)
// filler up to the end. Sizes are in pixels unless they say bytes.
#pragma once

#include "engine/found_rect.h"
#include "engine/rect_header.h"
#include "encoder/payload_analysis.h"

#include <cstdint>
#include <memory>
#include <optional>

struct RectDimensions {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Analyses `bytes` (not changed) and builds the rect, or gives nullptr when the
// arguments do not qualify or the payload does not fit the maxima. Every log
// line begins with `name`. The caller owns the result.
std::unique_ptr<FoundRect> build_rect(const char* name, const uint8_t* bytes, uint32_t size,
                                      uint32_t max_width, uint32_t max_height, uint16_t flags);

// build_rect for a payload that begins where `start` says (the hide driver
// builds the later parts of a file as continuations, see PayloadStart).
std::unique_ptr<FoundRect> build_rect_at(const char* name, const uint8_t* bytes, uint32_t size,
                                         uint32_t max_width, uint32_t max_height, uint16_t flags,
                                         PayloadStart start);

// build_rect_at with `field` as the header's stored name (the log lines still
// begin with `name`) and `block_size` bytes left zero after the header for a
// check block: the payload lies at data_offset = 80 + block_size.
std::unique_ptr<FoundRect> build_rect_with_block(const char* name, const char* field,
                                                 const uint8_t* bytes, uint32_t size,
                                                 uint32_t max_width, uint32_t max_height,
                                                 uint16_t flags, PayloadStart start,
                                                 uint32_t block_size);

// Chooses the picture size for `needed` bytes (payload + 80); nullopt when it
// exceeds the maxima. Writes the dimension log lines.
std::optional<RectDimensions> rect_dimensions(const char* name, uint64_t needed, uint32_t max_width,
                                              uint32_t max_height);

// Fills every header field from the arguments: magic, zero reserved bytes, the
// first 42 bytes of `name` zero-filled. Flags are stored as given (write-back
// normalises them).
RectHeader build_rect_header(uint32_t size, uint16_t flags, uint32_t width, uint32_t height,
                             const char* name, uint32_t stub_size, uint32_t params,
                             uint32_t data_offset);
