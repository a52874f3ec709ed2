// Finds the rects of an RGB picture (width x height pixels, 3 bytes each in
// the order red, green, blue, rows top to bottom, no padding) by their magic,
// copies each rect's byte stream into a FoundRect and logs it as it is found.
// Byte indexes and sizes are 32-bit: a picture of more than 4 GiB - 1 bytes
// yields no rect. The picture is only read, never copied or kept.
#pragma once

#include "engine/found_rect.h"

#include <array>
#include <cstdint>
#include <memory>

constexpr uint32_t found_rect_capacity = 255;

using FoundRectPtr = std::unique_ptr<FoundRect>;

// The driver's rects in scan order; owns them. Holds at most
// found_rect_capacity rects and never grows beyond: the scan stops once it is
// full.
class FoundRectList {
public:
    uint32_t size() const { return count_; }
    bool full() const { return count_ == found_rect_capacity; }
    // Takes ownership; false (and the rect released) when the list is full.
    bool add(FoundRectPtr rect);
    FoundRect& operator[](uint32_t i) { return *rects_[i]; }
    const FoundRect& operator[](uint32_t i) const { return *rects_[i]; }

private:
    std::array<FoundRectPtr, found_rect_capacity> rects_;
    uint32_t count_ = 0;
};

// The scanner looks only at pictures more than 30 pixels wide and more than
// 2 rows high: a smaller one yields no rect, whatever it holds. The tool pads
// the pictures it makes to this size.
constexpr uint32_t scanned_min_width = 31;
constexpr uint32_t scanned_min_height = 3;

// True when the scanners look at a picture of width x height pixels: the
// least size above, and at most 4 GiB - 1 bytes (byte indexes are 32-bit).
bool picture_is_scanned(uint32_t width, uint32_t height);

// Appends every rect found, in raster order of its first pixel, to `list` and
// returns the list's size. A magic inside a rect already in the list is not a
// new rect.
uint32_t scan_rects(const uint8_t* rgb, uint32_t width, uint32_t height, FoundRectList& list);

// The rect whose header starts at byte `index`, or nullptr when none is
// acceptable there (or its memory cannot be had).
FoundRectPtr parse_rect_at(uint32_t index, const uint8_t* rgb, uint32_t width, uint32_t height);

// Writes the log lines of a rect just found whose magic is at byte `index`.
void log_found_rect(const FoundRect& rect, uint32_t index);

// True when byte `index` of a picture `width` pixels wide lies inside the
// rect's area (low bounds inclusive, high bounds exclusive).
bool rect_contains(const FoundRect& rect, uint32_t index, uint32_t width);
