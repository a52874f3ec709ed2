// Test pictures holding rects: describe a rect, get its header, its byte
// stream or a FoundRect as the scanner gives it, and lay it into an RGB
// picture at a pixel position. Pictures are filled with a colour or with
// noise (which forms a whole 9-byte magic with odds of 2^-72).
#pragma once

#include "engine/found_rect.h"
#include "engine/rect_header.h"

#include <cstdint>
#include <string>
#include <vector>

struct RectSpec {
    std::string name = "file.bin";  // stored as is, cut at 42 bytes
    uint16_t flags = VERSION_1;
    uint32_t width = 32;  // pixels
    uint32_t height = 4;
    std::vector<uint8_t> payload;  // the stored form, placed at data_offset
    uint32_t stub_size = 0;
    uint32_t params = 0;
    uint32_t data_offset = 80;
    // When set, file_size is this instead of payload.size().
    bool override_file_size = false;
    uint32_t file_size = 0;
};

// A rect of version 1 holding `payload` under `name`, with `flags` and
// `params` besides.
RectSpec spec_of(const char* name, const std::vector<uint8_t>& payload, uint16_t flags = 0,
                 uint32_t params = 0);

RectHeader make_header(const RectSpec& spec);

// Header, payload at data_offset, the rest 0xFF (as the hiding side fills it).
std::vector<uint8_t> rect_stream(const RectSpec& spec);

// The record the scanner would make for the rect at picture position 0, 0.
FoundRect make_found_rect(const RectSpec& spec);

// `payload` spread over the low `bits` bits of `cover` (one group of 8 / bits
// bytes per payload byte, first byte lowest), the cover's high bits kept.
std::vector<uint8_t> hide_in_low_bits(const std::vector<uint8_t>& payload, uint32_t bits,
                                      std::vector<uint8_t> cover);

class TestPicture {
public:
    TestPicture(uint32_t width, uint32_t height, uint8_t fill = 0x40);

    // Random bytes from `seed`.
    void fill_noise(uint32_t seed);
    // Lays the rect's stream row by row from pixel (x, y); the caller keeps
    // it inside the picture.
    void place(const RectSpec& spec, uint32_t x, uint32_t y);
    // Writes raw bytes at a byte index.
    void put(uint32_t index, const std::vector<uint8_t>& bytes);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    const uint8_t* data() const { return rgb_.data(); }
    size_t size() const { return rgb_.size(); }
    std::vector<uint8_t>& bytes() { return rgb_; }

private:
    uint32_t width_;
    uint32_t height_;
    std::vector<uint8_t> rgb_;
};

std::vector<uint8_t> bytes_of(const std::string& text);
